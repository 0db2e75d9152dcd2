// The browser's presentation of the game's picture: a 480 x 272 surface of the
// stand-in, whose last drawn frame is put on the page's canvas at scale 1 once
// per refresh (the page's CSS enlarges the canvas by whole factors of device
// pixels). Implements the game's video port.

#include "present_web.h"

#include "sdl12.h"
#include "video.h"

// In web/glue.js: copies the picture onto the canvas; asks the page to enter or
// leave fullscreen.
extern "C" {
void web_present(const void* pixels, int width, int height);
void web_toggle_fullscreen();
}

namespace {

SDL_Surface* PICTURE = nullptr;
bool PENDING = false;

}  // namespace

// The stand-in's surfaces are all 32-bit, the depth the game asks for.
SDL_Surface* video_open(int width, int height, int)
{
    sdl12_surface_free(PICTURE);
    PICTURE = sdl12_surface_new(width, height);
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
    sdl12_surface_free(PICTURE);
    PICTURE = nullptr;
    PENDING = false;
}
