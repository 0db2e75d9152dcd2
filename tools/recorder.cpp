// Recording a flight: the held keys and pad actions of each frame and the
// presses queued for it, read before the frame takes them.

#include "recorder.h"

#include "game.h"

namespace {

// Letters once each, in the order first given.
void add_letter(std::string& letters, char letter)
{
    if (letters.find(letter) == std::string::npos)
        letters += letter;
}

}  // namespace

ReplayFrame recorder_capture_frame()
{
    ReplayFrame frame;
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyState(nullptr);
    for (const ReplayKey& held : REPLAY_HELD_KEYS) {
        if (keys[held.key])
            frame.held += held.letter;
    }
    const InputActions pads = input_read_gamepads(GAMEPADS);
    if (pads.turn_left)
        add_letter(frame.held, 'L');
    if (pads.turn_right)
        add_letter(frame.held, 'R');
    if (pads.throttle)
        add_letter(frame.held, 'U');
    if (pads.start)
        add_letter(frame.held, 'C');

    SDL_Event events[64];
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT,
                                     SDL_KEYDOWNMASK | SDL_QUITMASK | SDL_ACTIVEEVENTMASK |
                                         SDL_JOYBUTTONDOWNMASK | SDL_MOUSEBUTTONDOWNMASK);
    for (int i = 0; i < count; ++i) {
        const SDL_Event& event = events[i];
        if (event.type == SDL_QUIT)
            frame.presses += 'X';
        else if (input_is_focus_loss(event))
            frame.presses += 'F';
        else if (input_is_start_press(event)) {
            // A click acts only as a start on the title, where it is exactly
            // Left Ctrl held: nothing in the frame's events leaves the title
            // before the input reads it, and there the throttle stays shut.
            if (GAME_MODE == GAME_IDLE)
                add_letter(frame.held, 'C');
        } else if (input_is_screenshot_press(event))
            frame.presses += 's';
        else if (event.type == SDL_KEYDOWN) {
            for (const ReplayKey& key : REPLAY_PRESS_KEYS) {
                if (event.key.keysym.sym == key.key)
                    frame.presses += key.letter;
            }
        }
    }
    // The pad's quit combination acts in this frame, as Return would.
    if (pads.quit)
        frame.presses += 'Q';
    return frame;
}
