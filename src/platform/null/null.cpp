// The null front end: the game's ports with no display and no devices, on the
// SDL stand-in, for the headless tools. The picture is a surface in memory;
// nothing is shown and no device holds an action.

#include "devices.h"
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

void devices_open() {}

void devices_close() {}

InputActions devices_held_actions()
{
    return InputActions();
}

bool devices_is_screenshot_press(const SDL_Event&)
{
    return false;
}
