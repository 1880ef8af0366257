#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Draws the frame in World::frame's render phase:
//   1. clear with the main camera's background (black without a camera);
//   2. the world pass: every enabled Renderer, sorted (see Renderer), seen
//      through the main camera (skipped without a camera);
//   3. overlay passes in ascending order (the interface draws its canvases
//      here, after the world);
//   4. frames asked for with captureNextFrame are read back;
//   5. present.
class RenderSystem final : public EngineSystem {
public:
    using OverlayPass = std::function<void(World&, RenderContext&)>;

    explicit RenderSystem(std::shared_ptr<RenderDevice> device);
    ~RenderSystem() override;

    // The render system of a world, or null when none is installed.
    static RenderSystem* of(World& world) { return world.system<RenderSystem>(); }

    RenderDevice& device() { return *device_; }
    const std::shared_ptr<RenderDevice>& sharedDevice() const { return device_; }
    TextureCache& textures() { return textures_; }
    Vec2 viewSize() const { return device_->viewSize(); }

    // Returns an id for removeOverlayPass. Passes of equal order run in the
    // order they were added.
    int addOverlayPass(OverlayPass pass, int order = 0);
    void removeOverlayPass(int id);

    // The next rendered frame is read back (before present) and handed over.
    // Without read-back support the callback gets an empty image.
    void captureNextFrame(std::function<void(const Image&)> done);

    void onRender(World& world) override;
    void onSceneUnloaded(World&) override {
        listed_ = false;
        textures_.sweep();
    }

    struct Stats {
        int renderers = 0;  // drawn in the last world pass
        std::uint64_t frames = 0;
    };
    const Stats& stats() const { return stats_; }

private:
    struct Pass {
        int id;
        int order;
        OverlayPass run;
    };

    std::shared_ptr<RenderDevice> device_;
    TextureCache textures_;
    std::vector<Pass> passes_;
    int nextPassId_ = 1;
    std::vector<std::function<void(const Image&)>> captures_;
    std::vector<Ref<Renderer>> renderers_;  // on active objects, in hierarchy order
    std::uint64_t listedVersion_ = 0;       // the world's structure version renderers_ was listed at
    bool listed_ = false;
    std::vector<Renderer*> drawList_;  // rebuilt every frame, used within it only
    Stats stats_;
};

}  // namespace engine
