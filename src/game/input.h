#pragma once
// The player's input as the game reads it: held actions, never a device, and
// the one table of the keys the game knows with their letters in a recorded
// flight. The keyboard is read here; the other devices come through the
// platform's port (devices.h) as the same held actions.

#include <SDL/SDL.h>

#include <string>

// The actions held in one frame; each is held when any device holds it, so two
// devices holding one action still act once.
struct InputActions {
    bool turn_left = false;
    bool turn_right = false;
    bool throttle = false;
    bool start = false;  // starts a game from the title
    bool quit = false;   // a pad's quit combination
};

// Every key the game acts on. A held key is read from the key table each frame
// and holds its actions; a pressed key acts once, on its press. `letter` stands
// for the key in a recorded flight (0: never recorded); `name` is the key as
// the help texts name it.
struct InputKey {
    SDLKey key;
    char letter;
    bool held;
    const char* name;
    InputActions actions;  // of a held key
};
constexpr int INPUT_KEY_COUNT = 8;
extern const InputKey INPUT_KEYS[INPUT_KEY_COUNT];

// Letters of a recorded flight that are no key: the window closed, and the
// window's loss of the input focus.
constexpr char INPUT_LETTER_CLOSED = 'X';
constexpr char INPUT_LETTER_FOCUS_LOST = 'F';

// The key that a letter stands for, or null.
const InputKey* input_key_of_letter(char letter);

// The actions that the held-key table holds: arrows turn, Up or Left Ctrl open
// the throttle, Left Ctrl starts.
InputActions input_keyboard_actions(const Uint8* key_table);

// Every action held by either.
inline void input_merge(InputActions& into, const InputActions& from)
{
    into.turn_left = into.turn_left || from.turn_left;
    into.turn_right = into.turn_right || from.turn_right;
    into.throttle = into.throttle || from.throttle;
    into.start = into.start || from.start;
    into.quit = into.quit || from.quit;
}

// Appends the held letters that stand for `held` and are not in `letters`
// yet: for each action, the first held key of the table that holds it.
void input_add_letters(const InputActions& held, std::string& letters);

// True for a mouse button pressed in the window, which is also what a touch
// screen sends for a tap: a start on the title. The wheel is no press.
bool input_is_start_press(const SDL_Event& event);

// True when the window loses the keyboard's (input) focus; gaining it, or only
// the mouse leaving, is not.
bool input_is_focus_loss(const SDL_Event& event);
