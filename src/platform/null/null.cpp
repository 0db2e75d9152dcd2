// The null front end: the game's ports with no display and no devices, on the
// SDL stand-in, for the headless tools. Its picture is null_video.cpp's;
// no device holds an action.

#include "devices.h"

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
