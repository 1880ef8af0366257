#pragma once

#include <vector>

#include "engine/input/Pointer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class CustomerController;

// The sign board: a click flips it open and sends the customer in; the
// clock's time-out takes it back down and its closing flip ends the level.
class Board : public engine::Component {
public:
    bool DoOnce = false;  // the exit has started for the current countdown
    engine::Ref<CustomerController> customerController;
    std::vector<engine::SpritePtr> sprites;  // scene: 0 the closed face, 1 the open face
    engine::ObjectRef Word;                  // scene: the face, with a sprite renderer
    float Duration = 0.8f;
    float TargetPositionY = 4.0f;

    void onCreate() override;
    void onPointerEnter(const engine::PointerEvent& event) override;
    void onPointerExit(const engine::PointerEvent& event) override;
    void onPointerClick(const engine::PointerEvent& event) override;

    // The opening sequence that a click runs (also reached from the keys and the pad).
    void Open();
    // Whether the opening sequence has run at least once, whatever started it.
    bool hasOpened() const { return opened_; }
    void ViewOut();
    float originalPositionY() const { return OriginalPositionY; }

private:
    void ViewIn();
    void Rotate();
    void setFace(std::size_t index);

    float OriginalPositionY = 0.0f;
    bool opened_ = false;
};

}  // namespace kinesis::burger
