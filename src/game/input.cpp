// The keyboard and the events that the game reads the same way on every
// platform, and the table of keys that the recorder, the player and the help
// texts take their letters and names from.

#include "input.h"

namespace {

InputActions holds(bool left, bool right, bool throttle, bool start)
{
    InputActions actions;
    actions.turn_left = left;
    actions.turn_right = right;
    actions.throttle = throttle;
    actions.start = start;
    return actions;
}

}  // namespace

// Left Ctrl comes after Up on purpose: a throttle that no key holds is
// recorded as Up, and only a start as Left Ctrl.
const InputKey INPUT_KEYS[INPUT_KEY_COUNT] = {
    {SDLK_LEFT, 'L', true, "Left", holds(true, false, false, false)},
    {SDLK_RIGHT, 'R', true, "Right", holds(false, true, false, false)},
    {SDLK_UP, 'U', true, "Up", holds(false, false, true, false)},
    {SDLK_LCTRL, 'C', true, "Left Ctrl", holds(false, false, true, true)},
    {SDLK_s, 's', false, "s", InputActions()},
    {SDLK_RETURN, 'Q', false, "Return", InputActions()},
    {SDLK_p, 'P', false, "P", InputActions()},
    {SDLK_F11, 0, false, "F11", InputActions()},
};

const InputKey* input_key_of_letter(char letter)
{
    for (const InputKey& key : INPUT_KEYS) {
        if (letter != 0 && key.letter == letter)
            return &key;
    }
    return nullptr;
}

InputActions input_keyboard_actions(const Uint8* key_table)
{
    InputActions held;
    for (const InputKey& key : INPUT_KEYS) {
        if (key.held && key_table[key.key] != 0)
            input_merge(held, key.actions);
    }
    return held;
}

void input_add_letters(const InputActions& held, std::string& letters)
{
    bool InputActions::*const actions[] = {&InputActions::turn_left, &InputActions::turn_right,
                                            &InputActions::throttle, &InputActions::start};
    for (bool InputActions::*action : actions) {
        if (!(held.*action))
            continue;
        for (const InputKey& key : INPUT_KEYS) {
            if (!key.held || !(key.actions.*action))
                continue;
            if (letters.find(key.letter) == std::string::npos)
                letters += key.letter;
            break;
        }
    }
}

bool input_is_start_press(const SDL_Event& event)
{
    return event.type == SDL_MOUSEBUTTONDOWN && event.button.button != SDL_BUTTON_WHEELUP &&
           event.button.button != SDL_BUTTON_WHEELDOWN;
}

bool input_is_focus_loss(const SDL_Event& event)
{
    return event.type == SDL_ACTIVEEVENT && event.active.gain == 0 &&
           (event.active.state & SDL_APPINPUTFOCUS) != 0;
}
