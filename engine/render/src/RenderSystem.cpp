/*
 * Renders one frame of a world. onRender begins the frame with the main camera's background, draws
 * the active renderers in sorted order, runs the overlay passes, hands the pixels to waiting
 * captures and ends the frame. Without a camera the renderers are skipped, but overlays and
 * captures still run. The renderer list is cached by the world's structure version, while passes
 * stay registered until removed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace engine {

// textures_ is built from the member, as the parameter has been moved from by then; device_ must
// therefore be declared first.
RenderSystem::RenderSystem(std::shared_ptr<RenderDevice> device)
    : device_(std::move(device)), textures_(device_) {}

RenderSystem::~RenderSystem() = default;

int RenderSystem::addOverlayPass(OverlayPass pass, int order) {
    const int id = nextPassId_++;
    Pass p{id, order, std::move(pass)};
    // Keep the list sorted by order; equal orders stay in insertion order.
    auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                               [](int o, const Pass& q) { return o < q.order; });
    passes_.insert(at, std::move(p));
    return id;
}

void RenderSystem::removeOverlayPass(int id) {
    passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; }),
                  passes_.end());
}

void RenderSystem::captureNextFrame(std::function<void(const Image&)> done) {
    captures_.push_back(std::move(done));
}

void RenderSystem::onRender(World& world) {
    ++stats_.frames;
    const Vec2 size = device_->viewSize();
    const Ref<Camera> camera = Camera::main(world);
    device_->beginFrame(camera ? camera->background : Color::black());

    RenderContext ctx{world, *device_, textures_, {}};
    if (camera) ctx.view = ViewTransform::of(*camera, size);
    // Set even without a camera, so overlay passes still know the size of the view.
    ctx.view.viewSize = size;

    stats_.renderers = 0;
    if (camera) {
        // The renderers in hierarchy order, found again only after the hierarchy changed.
        if (!listed_ || world.structureVersion() != listedVersion_) {
            renderers_ = world.findComponents<Renderer>();
            listedVersion_ = world.structureVersion();
            listed_ = true;
        }
        drawList_.clear();
        for (const Ref<Renderer>& r : renderers_) {
            if (Renderer* p = r.get(); p != nullptr && p->isActiveAndEnabled()) drawList_.push_back(p);
        }
        // A stable sort keeps hierarchy order among renderers with equal layer and order.
        std::stable_sort(drawList_.begin(), drawList_.end(), [](const Renderer* a, const Renderer* b) {
            if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
            return a->sortingOrder < b->sortingOrder;
        });
        for (Renderer* r : drawList_) r->draw(ctx);
        stats_.renderers = static_cast<int>(drawList_.size());
        drawList_.clear();
    }

    device_->setClip(std::nullopt);
    // Passes may be removed from inside a pass: run over a copy.
    const std::vector<Pass> passes = passes_;
    // A pass removed by an earlier one still runs in this frame.
    for (const Pass& p : passes) {
        p.run(world, ctx);
        device_->setClip(std::nullopt);
    }

    if (!captures_.empty()) {
        std::vector<std::function<void(const Image&)>> waiting;
        // A callback that asks for another capture joins the emptied queue and is served next
        // frame.
        waiting.swap(captures_);
        // Read before endFrame and after the overlays, so they are in the picture; a failed read
        // hands out an empty image.
        const Image image = device_->readPixels().value_or(Image{});
        for (auto& done : waiting) done(image);
    }
    device_->endFrame();

    // Released sprites give back their textures now and then.
    if (stats_.frames % 120 == 0) textures_.sweep();
}

}  // namespace engine
