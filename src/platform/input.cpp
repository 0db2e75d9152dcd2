// The keyboard, the gamepads and the touch controls read as held actions. A pad
// that the system hangs up is let go of (pad_watch.h says why).

#include "input.h"

#include "pad_watch.h"

namespace {

// Turns each device's state into an InputActions and joins them into one for the frame.
// input_read_actions is the main path: the key table, then the open pads, then TOUCH, which keeps
// what input_set_touch_actions last stored. The pads live in the caller's InputGamepads, which
// input_open_gamepads fills and input_close_gamepads empties. Presses that count once are told
// from single events by the predicates at the end.
InputActions TOUCH;

bool button_held(SDL_Joystick* joystick, int buttons, int button)
{
    // The count is tested first, so a pad with 4 buttons is not asked for button 4.
    return button < buttons && SDL_JoystickGetButton(joystick, button) != 0;
}

void merge(InputActions& into, const InputActions& from)
{
    into.turn_left = into.turn_left || from.turn_left;
    into.turn_right = into.turn_right || from.turn_right;
    into.throttle = into.throttle || from.throttle;
    into.start = into.start || from.start;
    into.quit = into.quit || from.quit;
}

}  // namespace

void input_open_gamepads(InputGamepads& pads)
{
    // Forgets the handles without closing them, so pads from an earlier opening must be closed
    // first.
    pads = InputGamepads();
    int reported = SDL_NumJoysticks();
    if (reported <= 0)
        return;
    if (reported > INPUT_MAX_GAMEPADS)
        reported = INPUT_MAX_GAMEPADS;

    // Ignoring an event type only keeps it out of the queue; SDL still updates the state that
    // input_gamepad_actions reads.
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_EventState(SDL_JOYAXISMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYHATMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBALLMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBUTTONUP, SDL_IGNORE);

    for (int index = 0; index < reported; ++index) {
        // The mark comes before the open and the device lookup after it, once for each pad.
        pad_watch_mark();
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (joystick == nullptr)
            continue;
        // The slots are packed: if joystick 1 of 3 fails to open, slots 0 and 1 hold joysticks 0
        // and 2.
        InputGamepad& pad = pads.pad[pads.count++];
        pad.joystick = joystick;
        pad.device = pad_watch_opened_device();
    }
}

void input_close_gamepads(InputGamepads& pads)
{
    for (int i = 0; i < pads.count; ++i) {
        if (pads.pad[i].joystick != nullptr)
            SDL_JoystickClose(pads.pad[i].joystick);
    }
    pads = InputGamepads();
}

InputActions input_keyboard_actions(const Uint8* key_table)
{
    InputActions held;
    held.turn_left = key_table[SDLK_LEFT] != 0;
    held.turn_right = key_table[SDLK_RIGHT] != 0;
    held.throttle = key_table[SDLK_UP] != 0 || key_table[SDLK_LCTRL] != 0;
    held.start = key_table[SDLK_LCTRL] != 0;
    return held;
}

InputActions input_gamepad_actions(SDL_Joystick* joystick)
{
    InputActions held;
    const int axes = SDL_JoystickNumAxes(joystick);
    if (axes > 0) {
        // Wider than Sint16, so that the extremes compare without overflow.
        const int x = SDL_JoystickGetAxis(joystick, 0);
        // The limit itself is still at rest: -8192 does not turn, -8193 does.
        held.turn_left = x < -INPUT_AXIS_DEAD_ZONE;
        held.turn_right = x > INPUT_AXIS_DEAD_ZONE;
    }
    // Up is negative.
    if (axes > 1)
        held.throttle = SDL_JoystickGetAxis(joystick, 1) < -INPUT_AXIS_DEAD_ZONE;
    if (SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        // Joined with the stick's result, so that a centred hat does not cancel a turn held on the
        // stick.
        held.turn_left = held.turn_left || (hat & SDL_HAT_LEFT) != 0;
        held.turn_right = held.turn_right || (hat & SDL_HAT_RIGHT) != 0;
        held.throttle = held.throttle || (hat & SDL_HAT_UP) != 0;
    }
    const int buttons = SDL_JoystickNumButtons(joystick);
    if (button_held(joystick, buttons, INPUT_BUTTON_THROTTLE))
        held.throttle = held.start = true;
    // Judged within one pad: button 4 on one and button 5 on another do not quit.
    held.quit = button_held(joystick, buttons, INPUT_BUTTON_QUIT_A) &&
                button_held(joystick, buttons, INPUT_BUTTON_QUIT_B);
    return held;
}

InputActions input_read_gamepads(InputGamepads& pads)
{
    InputActions held;
    if (pads.count == 0)
        return held;
    SDL_JoystickUpdate();
    for (int i = 0; i < pads.count; ++i) {
        InputGamepad& pad = pads.pad[i];
        if (pad.joystick == nullptr)
            continue;
        // Asked before the pad is read, so that its stale state is not merged even once. The slot
        // stays, with a null joystick, and count does not shrink.
        if (pad_watch_hung_up(pad.device)) {
            SDL_JoystickClose(pad.joystick);
            pad.joystick = nullptr;
            pad.device = -1;
            continue;
        }
        merge(held, input_gamepad_actions(pad.joystick));
    }
    return held;
}

void input_set_touch_actions(const InputActions& held)
{
    TOUCH = held;
}

InputActions input_touch_actions()
{
    return TOUCH;
}

InputActions input_read_actions(const Uint8* key_table, InputGamepads& pads)
{
    InputActions held = input_keyboard_actions(key_table);
    merge(held, input_read_gamepads(pads));
    merge(held, TOUCH);
    return held;
}

bool input_is_screenshot_press(const SDL_Event& event)
{
    // The type is tested first because it tells which member of the event union is valid.
    return event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == INPUT_BUTTON_SCREENSHOT;
}

bool input_is_start_press(const SDL_Event& event)
{
    // SDL 1.2 reports a turn of the wheel as presses of two extra mouse buttons.
    return event.type == SDL_MOUSEBUTTONDOWN && event.button.button != SDL_BUTTON_WHEELUP &&
           event.button.button != SDL_BUTTON_WHEELDOWN;
}

bool input_is_focus_loss(const SDL_Event& event)
{
    // state is a bit mask that can name several kinds of focus at once, hence the & and not a
    // comparison.
    return event.type == SDL_ACTIVEEVENT && event.active.gain == 0 &&
           (event.active.state & SDL_APPINPUTFOCUS) != 0;
}
