#pragma once
// The devices beside the keyboard, shared by every front end: every joystick
// (pad) read as held actions once per frame, and the held actions that a front
// end's own controls set (the browser page's touch buttons). Implements the
// game's devices port over GAMEPADS and the touch state, which it owns.

#include <SDL/SDL.h>

#include "devices.h"

// The pad mapping, which the man page and the README list. Buttons count from 0.
constexpr int PADS_BUTTON_THROTTLE = 0;    // held: throttle, and start on the title
constexpr int PADS_BUTTON_SCREENSHOT = 1;  // on its press
constexpr int PADS_BUTTON_QUIT_A = 4;      // both held together quit
constexpr int PADS_BUTTON_QUIT_B = 5;
// Axis 0 turns and axis 1 pushed up opens the throttle once beyond this, a
// quarter of the range on either side of the centre (-32768 to 32767).
constexpr int PADS_AXIS_DEAD_ZONE = 8192;

// SDL 1.2 reports at most 32 joysticks on Linux.
constexpr int PADS_MAX = 32;

struct InputGamepad {
    SDL_Joystick* joystick = nullptr;  // null once closed
    int device = -1;  // the descriptor SDL reads the pad from, -1 when not known
};

struct InputGamepads {
    InputGamepad pad[PADS_MAX];
    int count = 0;
};

// The pads that devices_open() opened.
extern InputGamepads GAMEPADS;

// Opens every joystick that SDL reports into `pads`; one that fails to open is
// left out. Only button presses are queued as events: the held state is read
// each frame, and motion events of a noisy stick would crowd key presses out of
// the queue.
void pads_open(InputGamepads& pads);

// Closes every pad still open; safe when called twice.
void pads_close(InputGamepads& pads);

// The actions one pad holds now: the first hat or axis 0 turns; hat up, axis 1
// up or the throttle button opens the throttle; the throttle button starts; the
// two quit buttons held together quit. Axes and hats the pad lacks are not read.
InputActions pads_actions(SDL_Joystick* joystick);

// The actions that every open pad holds, read fresh. A pad that the system has
// hung up (unplugged) is closed and left out from then on: SDL 1.2 keeps
// reporting its last state (pad_watch.h).
InputActions pads_read(InputGamepads& pads);

// The held actions that a front end learns of itself, such as the page's
// on-screen controls (turn left, turn right, throttle; a tap on the picture
// holds start). They are held from this call until the next one and merged
// into devices_held_actions() like a pad's, so whatever reads the held actions
// (the frame, a recorder) sees them as it sees keys. All false at start.
void pads_set_touch_actions(const InputActions& held);

// The actions the touch controls hold now.
InputActions pads_touch_actions();
