#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/input/RawInput.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace engine {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct PresentationOptions {
    // No window: SDL's dummy video driver and a software renderer drawing
    // into memory, at width x height. Tests, CI and screenshots.
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string title = "Kinesis";
    // Use the software renderer in a window too (the hardware one is tried
    // first otherwise, with the software one as fallback).
    bool softwareRenderer = false;
    bool vsync = false;
    // Headless frames are drawn by the engine's own rasteriser straight into
    // memory (several times faster than SDL's software renderer at
    // triangles, tints and narrow fills); set this to draw them through SDL's
    // software renderer instead, the path a window without a graphics card takes.
    bool headlessThroughSdl = false;
    bool audio = true;
    std::string fontPath = kDefaultFontPath;
};

class SdlPlatform;

// What installPresentation put into the world. Null members were not
// installed (audio off, or no device at all).
struct Presentation {
    RawInput* input = nullptr;
    SdlPlatform* platform = nullptr;
    RenderSystem* render = nullptr;
    AudioSystem* audio = nullptr;
    explicit operator bool() const { return render != nullptr; }
};

// Installs the presentation systems, in this order, which the frame keeps:
//   1. RawInput::of(world): the raw input state, the first input system;
//   2. the SDL platform: window (or headless target), renderer, and the event
//      pump, registered as a source of RawInput so that it runs at the start
//      of every input phase and sets RawInput's screen size;
//   3. the RenderSystem, which draws the world and then the overlay passes;
//   4. the AudioSystem (unless options.audio is off).
// Systems that read input (pointer routing, the interface, action maps)
// are added after this call; the interface registers its overlay pass on
// the RenderSystem. When no window can be opened the game falls back to the
// headless target with a warning; an empty result means that SDL itself
// could not start (logged).
Presentation installPresentation(World& world, const PresentationOptions& options = {});

// The SDL side of the presentation: owns the window and the event pump.
class SdlPlatform final : public EngineSystem {
public:
    ~SdlPlatform() override;

    bool headless() const;
    // The renderer SDL picked ("software", "opengl", ...).
    std::string rendererName() const;
    bool softwareRenderer() const;
    // Window size in window units, and drawable size in pixels.
    Vec2 windowSize() const;
    Vec2 drawableSize() const;
    void setTitle(const std::string& title);
    // Asks for a view of this size: a window is resized (in window units) and
    // the interface follows on its resize event; a headless view draws at
    // this many pixels from the next frame on, and the raw input's screen
    // size follows at once. False when the size is not positive or the
    // headless target cannot be made.
    bool resizeView(int width, int height);
    // Shows or hides the on-screen keyboard / IME (text fields call it);
    // the area is where the text goes, in drawable pixels.
    void setTextInput(bool active, Rect area = {});

    struct Impl;
    explicit SdlPlatform(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
