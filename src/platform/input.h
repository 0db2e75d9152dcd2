#pragma once
// The player's devices turned into the game's held actions: the keyboard table,
// every joystick (pad) and the touch controls of a front end, read as held state
// once per frame, so that the rules of the game read actions and never a device.

#include <SDL/SDL.h>

// The actions held in one frame; each is held when any device holds it, so two
// devices holding one action still act once.
struct InputActions {
    bool turn_left = false;
    bool turn_right = false;
    bool throttle = false;
    bool start = false;  // starts a game from the title
    bool quit = false;   // a pad's quit combination
};

// The pad mapping, which the man page and the README list. Buttons count from 0.
constexpr int INPUT_BUTTON_THROTTLE = 0;    // held: throttle, and start on the title
constexpr int INPUT_BUTTON_SCREENSHOT = 1;  // on its press
constexpr int INPUT_BUTTON_QUIT_A = 4;      // both held together quit
constexpr int INPUT_BUTTON_QUIT_B = 5;
// Axis 0 turns and axis 1 pushed up opens the throttle once beyond this, a
// quarter of the range on either side of the centre (-32768 to 32767).
constexpr int INPUT_AXIS_DEAD_ZONE = 8192;

// SDL 1.2 reports at most 32 joysticks on Linux.
constexpr int INPUT_MAX_GAMEPADS = 32;

struct InputGamepad {
    SDL_Joystick* joystick = nullptr;  // null once closed
    int device = -1;  // the descriptor SDL reads the pad from, -1 when not known
};

struct InputGamepads {
    InputGamepad pad[INPUT_MAX_GAMEPADS];
    int count = 0;
};

// Opens every joystick that SDL reports into `pads`; one that fails to open is
// left out. Only button presses are queued as events: the held state is read
// each frame, and motion events of a noisy stick would crowd key presses out of
// the queue.
void input_open_gamepads(InputGamepads& pads);

// Closes every pad still open; safe when called twice.
void input_close_gamepads(InputGamepads& pads);

// The actions that the held-key table holds: arrows turn, Up or Left Ctrl open
// the throttle, Left Ctrl starts.
InputActions input_keyboard_actions(const Uint8* key_table);

// The actions one pad holds now: the first hat or axis 0 turns; hat up, axis 1
// up or the throttle button opens the throttle; the throttle button starts; the
// two quit buttons held together quit. Axes and hats the pad lacks are not read.
InputActions input_gamepad_actions(SDL_Joystick* joystick);

// The actions that every open pad holds, read fresh. A pad that the system has
// hung up (unplugged) is closed and left out from then on: SDL 1.2 keeps
// reporting its last state.
InputActions input_read_gamepads(InputGamepads& pads);

// Touch: the entry point for held actions that a front end learns of itself,
// such as the browser page's on-screen controls (turn left, turn right,
// throttle; a tap on the picture holds start). They are held from this call
// until the next one, and every input_read_actions merges them like a pad's,
// so whatever reads the held actions (the frame, a recorder) sees touch as it
// sees keys. All false at start.
void input_set_touch_actions(const InputActions& held);

// The actions the touch controls hold now.
InputActions input_touch_actions();

// The keyboard's, every pad's and the touch controls' actions together.
InputActions input_read_actions(const Uint8* key_table, InputGamepads& pads);

// True for the press of a pad's screenshot button.
bool input_is_screenshot_press(const SDL_Event& event);

// True for a mouse button pressed in the window, which is also what a touch
// screen sends for a tap: a start on the title. The wheel is no press.
bool input_is_start_press(const SDL_Event& event);

// True when the window loses the keyboard's (input) focus; gaining it, or only
// the mouse leaving, is not.
bool input_is_focus_loss(const SDL_Event& event);
