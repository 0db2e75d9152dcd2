// The browser's presentation of the game's picture: a 480 x 272 surface in
// plain memory in the native pixel format, whose last drawn frame is put on the
// page's canvas at scale 1 once per refresh (the page's CSS enlarges the canvas
// by whole factors of device pixels). Implements the game's video port.

#include "present_web.h"

#include <SDL/SDL.h>

#include <cstdlib>

#include "video.h"

// In web/glue.js: copies the picture onto the canvas; asks the page to enter or
// leave fullscreen.
extern "C" {
void web_present(const void* pixels, int width, int height);
void web_toggle_fullscreen();
}

namespace {

SDL_PixelFormat FORMAT;
SDL_Surface* PICTURE = nullptr;
bool PENDING = false;

}  // namespace

SDL_Surface* video_open(int width, int height, int bpp)
{
    if (bpp != 32 || PICTURE != nullptr) {
        SDL_SetError("the browser edition draws one 32-bit picture");
        return nullptr;
    }
    FORMAT = SDL_PixelFormat();
    FORMAT.BitsPerPixel = 32;
    FORMAT.BytesPerPixel = 4;
    FORMAT.Rmask = 0x00FF0000;
    FORMAT.Gmask = 0x0000FF00;
    FORMAT.Bmask = 0x000000FF;
    FORMAT.Rshift = 16;
    FORMAT.Gshift = 8;
    FORMAT.Aloss = 8;
    SDL_Surface* surface = static_cast<SDL_Surface*>(std::calloc(1, sizeof(SDL_Surface)));
    void* pixels = std::calloc(static_cast<size_t>(width) * height, 4);
    if (surface == nullptr || pixels == nullptr) {
        std::free(surface);
        std::free(pixels);
        SDL_SetError("out of memory");
        return nullptr;
    }
    surface->format = &FORMAT;
    surface->w = width;
    surface->h = height;
    surface->pitch = width * 4;
    surface->pixels = pixels;
    surface->clip_rect.w = width;
    surface->clip_rect.h = height;
    surface->refcount = 1;
    PICTURE = surface;
    return PICTURE;
}

void video_present()
{
    PENDING = true;
}

void present_show()
{
    if (!PENDING || PICTURE == nullptr)
        return;
    PENDING = false;
    web_present(PICTURE->pixels, PICTURE->w, PICTURE->h);
}

// The page decides: browsers allow fullscreen only where they see fit.
bool video_toggle_fullscreen(SDL_Surface*& picture)
{
    web_toggle_fullscreen();
    picture = PICTURE;
    return true;
}

void video_close()
{
    if (PICTURE != nullptr) {
        std::free(PICTURE->pixels);
        std::free(PICTURE);
        PICTURE = nullptr;
    }
    PENDING = false;
}
