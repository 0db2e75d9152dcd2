#pragma once
// The game's port to the player's devices beyond the keyboard: the pads and a
// front end's own controls (such as the browser's touch buttons), which hold
// the same actions as the keys. Each platform implements these in its own
// folder and keeps the devices' state.

#include <SDL/SDL.h>

#include "input.h"

// Opens every device present at start-up; one that fails to open is left out.
void devices_open();

// Closes whatever is open; safe when called twice.
void devices_close();

// The actions that every device holds now, read fresh once per frame.
InputActions devices_held_actions();

// True for a device's press that saves a screenshot, as `s` does.
bool devices_is_screenshot_press(const SDL_Event& event);
