// The video port of a front end that shows nothing itself: the picture is a
// surface of the SDL stand-in in memory, for the headless tools and for a
// front end that hands the game's picture (DISPLAY) on, such as the libretro core.

#include "video.h"

#include "sdl12.h"

namespace {

SDL_Surface* PICTURE = nullptr;

}  // namespace

// The stand-in's surfaces are all 32-bit, the depth the game asks for.
SDL_Surface* video_open(int width, int height, int)
{
    sdl12_surface_free(PICTURE);
    PICTURE = sdl12_surface_new(width, height);
    return PICTURE;
}

void video_present() {}

bool video_toggle_fullscreen(SDL_Surface*& picture)
{
    picture = PICTURE;
    return false;
}

void video_close()
{
    sdl12_surface_free(PICTURE);
    PICTURE = nullptr;
}
