#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Presentation.h"
#include "engine/render/Art.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace render_test {

inline constexpr engine::Color kBackground = engine::Color::rgb8(10, 20, 30);

// A world with the headless presentation at a small size and a main camera
// at the origin with lens size 5. Every test runs twice: drawn by the
// engine's own rasteriser and through SDL's software renderer (the window
// path), which must agree.
class Headless : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        engine::PresentationOptions o;
        o.headless = true;
        o.width = kWidth;
        o.height = kHeight;
        o.audio = false;
        o.headlessThroughSdl = GetParam();
        presentation = engine::installPresentation(world, o);
        ASSERT_TRUE(presentation);
        cameraObject = world.createObject("Main Camera");
        camera = cameraObject->addComponent<engine::Camera>();
        camera->background = kBackground;
    }

    // Runs one frame and returns what it drew.
    engine::Image frame() {
        engine::Image shot;
        presentation.render->captureNextFrame([&](const engine::Image& i) { shot = i; });
        world.frame(1.0f / 60.0f);
        return shot;
    }

    engine::Vec2 view() const { return {static_cast<float>(kWidth), static_cast<float>(kHeight)}; }

    // The colour drawn at a world position in a frame.
    engine::Color at(const engine::Image& image, engine::Vec3 worldPos) const {
        const engine::Vec2 s = camera->worldToScreen(worldPos, view());
        return engine::art::pixel(image, static_cast<int>(s.x), static_cast<int>(s.y));
    }

    // A flat square sprite of `units` world units.
    static engine::SpritePtr square(engine::Color c, float units = 1.0f) {
        return engine::Sprite::create(engine::art::blank(16, 16, c), 16.0f / units);
    }

    engine::World world;
    engine::Presentation presentation;
    engine::ObjectRef cameraObject;
    engine::Ref<engine::Camera> camera;
};

// Colours match within a small tolerance (the renderer rounds and filters).
inline bool near(engine::Color a, engine::Color b, float tol = 0.04f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::string drawingName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "ThroughSdl" : "Direct";
}

}  // namespace render_test
