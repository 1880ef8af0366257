/*
 * Builds SDL-backed platform, render and audio systems for a World and answers window queries
 * through them afterwards. installPresentation starts SDL video and makes a window with a
 * renderer, or else a software renderer drawing into a memory surface. The renderer goes into a
 * render device shared by the platform and render systems, while an event pump owned by the
 * platform feeds the world's RawInput. If SDL or every renderer fails, it returns with the input
 * set and no system added.
 */
#include "engine/platform/Presentation.h"

#include <SDL.h>

#include "SdlAudioDevice.h"
#include "SdlContext.h"
#include "SdlEvents.h"
#include "SdlRenderDevice.h"
#include "engine/core/Log.h"

namespace engine {

// Members are destroyed in reverse order, so the pump closes its controllers and this hold on the
// device goes before this hold on SDL. The input pointer is borrowed from the world and is not
// freed here.
struct SdlPlatform::Impl {
    std::shared_ptr<sdl::Subsystems> sdl;
    std::shared_ptr<sdl::SdlRenderDevice> device;
    std::shared_ptr<sdl::EventPump> pump;
    RawInput* input = nullptr;
    bool headless = false;
};

SdlPlatform::SdlPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlPlatform::~SdlPlatform() = default;

bool SdlPlatform::headless() const {
    return impl_->headless;
}

std::string SdlPlatform::rendererName() const {
    return impl_->device->rendererName();
}

bool SdlPlatform::softwareRenderer() const {
    return impl_->device->software();
}

// The result is in window units, which can differ from pixels on high-density displays: a 1280x720
// window may have a 2560x1440 drawable. With no window the two are the same, so the view size
// serves.
Vec2 SdlPlatform::windowSize() const {
    SDL_Window* w = impl_->device->window();
    if (w == nullptr) return impl_->device->viewSize();
    int x = 0, y = 0;
    SDL_GetWindowSize(w, &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

Vec2 SdlPlatform::drawableSize() const {
    return impl_->device->viewSize();
}

void SdlPlatform::setTitle(const std::string& title) {
    if (SDL_Window* w = impl_->device->window()) SDL_SetWindowTitle(w, title.c_str());
}

// With a window this only asks SDL for the new size; the pump picks up the result from the size
// event that follows. Headless, the surface is resized and the pump is told directly.
bool SdlPlatform::resizeView(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::warning("resizeView: a view needs a positive width and height");
        return false;
    }
    if (SDL_Window* w = impl_->device->window()) {
        SDL_SetWindowSize(w, width, height);
        return true;
    }
    if (!impl_->device->resizeSurface(width, height)) return false;
    // The size is read back from the device, so input and drawing agree on what was really made.
    impl_->pump->setHeadlessSize(impl_->device->viewSize(), *impl_->input);
    return true;
}

// The area comes in drawable pixels but SDL wants window units, hence the division: at a scale of
// 2, x = 300 becomes 150. Fractions are cut off.
void SdlPlatform::setTextInput(bool active, Rect area) {
    if (impl_->device->window() == nullptr) return;
    if (!active) {
        SDL_StopTextInput();
        return;
    }
    const Vec2 scale = impl_->pump->pixelScale();
    SDL_Rect r{static_cast<int>(area.x / scale.x), static_cast<int>(area.y / scale.y),
               static_cast<int>(area.width / scale.x), static_cast<int>(area.height / scale.y)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

namespace {

// On success the caller receives both the renderer and the surface it draws into. On failure the
// surface is freed and set to null, so nothing is left to clean up.
SDL_Renderer* headlessRenderer(int width, int height, SDL_Surface*& surface) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (r == nullptr) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    return r;
}

// Vertical sync is asked for only with the accelerated renderer. Null comes back only when the
// software renderer fails as well.
SDL_Renderer* windowRenderer(SDL_Window* window, const PresentationOptions& o) {
    SDL_Renderer* r = nullptr;
    if (!o.softwareRenderer) {
        r = SDL_CreateRenderer(window, -1,
                               SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (r == nullptr)
            log::info(std::string("no hardware renderer (") + SDL_GetError() + "); using the software one");
    }
    if (r == nullptr) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

}  // namespace

Presentation installPresentation(World& world, const PresentationOptions& options) {
    Presentation out;
    out.input = &RawInput::of(world);

    // Zero or negative sizes fall back to 1280x720, each dimension on its own.
    const int width = options.width > 0 ? options.width : 1280;
    const int height = options.height > 0 ? options.height : 720;
    auto impl = std::make_unique<SdlPlatform::Impl>();
    impl->headless = options.headless;
    impl->sdl = sdl::video(options.headless);
    if (!impl->sdl->ok() && !options.headless) {
        log::warning("no display could be used: running headless");
        impl->headless = true;
        impl->sdl = sdl::video(true);
    }
    if (!impl->sdl->ok()) return out;

    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!impl->headless) {
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window != nullptr) {
            renderer = windowRenderer(window, options);
            // A window without a renderer is useless, so it is destroyed and counted as never
            // opened; the test below then covers both failures.
            if (renderer == nullptr) {
                SDL_DestroyWindow(window);
                window = nullptr;
            }
        }
        if (window == nullptr) {
            log::warning(std::string("no window could be opened (") + SDL_GetError() + "): running headless");
            impl->headless = true;
        }
    }
    // Tested again rather than written as an else, because the block above may have just switched
    // to headless.
    if (impl->headless) renderer = headlessRenderer(width, height, surface);
    if (renderer == nullptr) {
        log::error(std::string("no renderer could be made: ") + SDL_GetError());
        return out;
    }

    impl->device = std::make_shared<sdl::SdlRenderDevice>(impl->sdl, window, surface, renderer,
                                                          options.fontPath, !options.headlessThroughSdl);
    const Vec2 view = impl->device->viewSize();
    impl->pump = std::make_shared<sdl::EventPump>(world, window, view);
    impl->input = out.input;
    log::info("renderer " + impl->device->rendererName() + (impl->headless ? " (headless)" : "") + ", " +
              std::to_string(static_cast<int>(view.x)) + "x" + std::to_string(static_cast<int>(view.y)) +
              " pixels");

    // The source stays registered with RawInput, so it holds the pump weakly: once the platform is
    // gone the lock fails and the source does nothing.
    std::weak_ptr<sdl::EventPump> pump = impl->pump;
    out.input->addSource([pump](RawInput& input) {
        if (auto p = pump.lock()) p->pump(input);
    });
    // Copied out first, because the next line moves impl away and leaves it null.
    std::shared_ptr<RenderDevice> device = impl->device;
    out.platform = world.addSystem(std::make_unique<SdlPlatform>(std::move(impl)));
    out.render = world.addSystem(std::make_unique<RenderSystem>(std::move(device)));

    // The audio system is added even with a null device, which happens when audio is off or could
    // not be opened.
    std::shared_ptr<AudioDevice> audio;
    if (options.audio) audio = sdl::SdlAudioDevice::open();
    out.audio = world.addSystem(std::make_unique<AudioSystem>(std::move(audio)));
    return out;
}

}  // namespace engine
