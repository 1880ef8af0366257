#pragma once

#include "engine/render/Sprite.h"

namespace kinesis::burger::art {

// The level's pictures, painted in code at 100 pixels per unit.

engine::SpritePtr backdropSprite();
// One world unit of a plain colour, to be scaled over large areas.
engine::SpritePtr plainSprite(engine::Color color);
engine::SpritePtr deskSprite();
// The conveyor belt: a repeating strip, so that scrolling its texture moves it.
engine::SpritePtr beltSprite();
engine::SpritePtr panSprite();
// Kind index 0 cheese, 1 meat, 2 tomato, 3 vegetable.
engine::SpritePtr foodSprite(int kind);
engine::SpritePtr bottomBunSprite();
engine::SpritePtr topBunSprite();
// The sign board's two faces: 0 the closed face that invites a click, 1 the open face.
engine::SpritePtr boardFace(int face);
engine::SpritePtr boardFrameSprite();
// The customer's body, and its face for a pose: 0 waiting, 1 pleased, 2 cross.
engine::SpritePtr customerBodySprite();
engine::SpritePtr customerFaceSprite(int mood);
engine::SpritePtr bubbleSprite();

}  // namespace kinesis::burger::art
