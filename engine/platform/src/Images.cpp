/*
 * Moves pictures between Image's tightly packed RGBA bytes and SDL surfaces. Both functions log a
 * failure and report it through their result, and free each surface they obtain on the way out.
 */
#include "engine/platform/Images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

bool savePng(const Image& image, const std::string& path) {
    // Sizes are multiplied as size_t to avoid int overflow. A 2 x 3 picture needs 24 bytes; a
    // longer buffer is accepted and its tail ignored.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        log::warning("savePng: no picture to write to " + path);
        return false;
    }
    // The surface borrows the image's pixels without copying, so freeing it leaves them alone.
    // RGBA32 means the bytes run R, G, B, A on any endianness.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        log::warning(std::string("savePng: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log::warning("savePng: " + path + " could not be written: " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

std::optional<Image> loadImage(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        log::warning("loadImage: " + path + " could not be read: " + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the check, so a failed conversion does not leak it.
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        log::warning("loadImage: " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied by row because pitch may include padding beyond the w * 4 bytes of pixels.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
