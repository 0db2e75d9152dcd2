// The gamepads and the touch controls read as held actions. A pad that the
// system hangs up is let go of (pad_watch.h says why).

#include "pads.h"

#include "pad_watch.h"

InputGamepads GAMEPADS;

namespace {

// Kept apart from GAMEPADS, so that opening or closing the pads leaves the touch controls' actions
// as they were.
InputActions TOUCH;

// The count is tested first, so a button that the pad lacks reads as not held and SDL is not asked
// for it.
bool button_held(SDL_Joystick* joystick, int buttons, int button)
{
    return button < buttons && SDL_JoystickGetButton(joystick, button) != 0;
}

}  // namespace

void pads_open(InputGamepads& pads)
{
    // This forgets the old entries without closing them, so pads that are still open must go
    // through pads_close() first.
    pads = InputGamepads();
    int reported = SDL_NumJoysticks();
    if (reported <= 0)
        return;
    if (reported > PADS_MAX)
        reported = PADS_MAX;

    // Button presses must still arrive as events, since devices_is_screenshot_press() looks for
    // them in the queue.
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_EventState(SDL_JOYAXISMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYHATMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBALLMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBUTTONUP, SDL_IGNORE);

    for (int index = 0; index < reported; ++index) {
        // Marked anew for each pad: with a single mark before the loop, the second pad would find
        // two new devices and get -1.
        pad_watch_mark();
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (joystick == nullptr)
            continue;
        // The count moves only on success, so the entries have no gaps: if the second of three
        // pads fails to open, the first and third take slots 0 and 1.
        InputGamepad& pad = pads.pad[pads.count++];
        pad.joystick = joystick;
        pad.device = pad_watch_opened_device();
    }
}

void pads_close(InputGamepads& pads)
{
    for (int i = 0; i < pads.count; ++i) {
        if (pads.pad[i].joystick != nullptr)
            SDL_JoystickClose(pads.pad[i].joystick);
    }
    pads = InputGamepads();
}

InputActions pads_actions(SDL_Joystick* joystick)
{
    InputActions held;
    const int axes = SDL_JoystickNumAxes(joystick);
    if (axes > 0) {
        // Wider than Sint16, so that the extremes compare without overflow.
        const int x = SDL_JoystickGetAxis(joystick, 0);
        // The comparison is strict: -8192 is still centred and -8193 turns left.
        held.turn_left = x < -PADS_AXIS_DEAD_ZONE;
        held.turn_right = x > PADS_AXIS_DEAD_ZONE;
    }
    // Up is negative.
    if (axes > 1)
        held.throttle = SDL_JoystickGetAxis(joystick, 1) < -PADS_AXIS_DEAD_ZONE;
    if (SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        // The hat adds to the axis rather than replacing it, so a stick held left with the hat
        // held right gives both turns at once.
        held.turn_left = held.turn_left || (hat & SDL_HAT_LEFT) != 0;
        held.turn_right = held.turn_right || (hat & SDL_HAT_RIGHT) != 0;
        held.throttle = held.throttle || (hat & SDL_HAT_UP) != 0;
    }
    const int buttons = SDL_JoystickNumButtons(joystick);
    if (button_held(joystick, buttons, PADS_BUTTON_THROTTLE))
        held.throttle = held.start = true;
    // A pad with five buttons has none numbered 5, so it can never quit the game.
    held.quit = button_held(joystick, buttons, PADS_BUTTON_QUIT_A) &&
                button_held(joystick, buttons, PADS_BUTTON_QUIT_B);
    return held;
}

InputActions pads_read(InputGamepads& pads)
{
    InputActions held;
    if (pads.count == 0)
        return held;
    // One update refreshes the state of all open pads; the getters in pads_actions() only return
    // what the last update stored.
    SDL_JoystickUpdate();
    for (int i = 0; i < pads.count; ++i) {
        InputGamepad& pad = pads.pad[i];
        if (pad.joystick == nullptr)
            continue;
        // Tested before the pad is read, so that its stale last state is not merged. The slot
        // stays, with a null joystick that later reads and pads_close() skip, and the count is
        // unchanged.
        if (pad_watch_hung_up(pad.device)) {
            SDL_JoystickClose(pad.joystick);
            pad.joystick = nullptr;
            pad.device = -1;
            continue;
        }
        input_merge(held, pads_actions(pad.joystick));
    }
    return held;
}

void pads_set_touch_actions(const InputActions& held)
{
    TOUCH = held;
}

InputActions pads_touch_actions()
{
    return TOUCH;
}

void devices_open()
{
    pads_open(GAMEPADS);
}

void devices_close()
{
    pads_close(GAMEPADS);
}

InputActions devices_held_actions()
{
    InputActions held = pads_read(GAMEPADS);
    input_merge(held, TOUCH);
    return held;
}

bool devices_is_screenshot_press(const SDL_Event& event)
{
    // The event's pad number is not looked at, so the button works on whichever pad sent it.
    return event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == PADS_BUTTON_SCREENSHOT;
}
