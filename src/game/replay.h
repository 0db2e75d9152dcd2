#pragma once
// Recorded flights. A replay is the random seed the game started with and one
// line per frame: the keys held in that frame and the key presses queued before
// it. Replaying one headless through game_frame() gives the same game, which a
// state dump checks bit for bit.
//
// File format:
//   vostrel-replay 1
//   seed <decimal seed>
//   <held> [<presses>]      one line per frame
// <held> is "-" or letters of L (Left), R (Right), U (Up), C (Left Ctrl);
// <presses> are letters of s (screenshot key), Q (Return), X (window closed),
// P (pause key), F (the window lost the input focus).
// A pad is recorded as the keys that do the same: its held actions as the held
// letters (turn L, R; throttle U; start C), its screenshot button as s and its
// quit combination as Q, so a pad flight replays like a keyboard flight.
// A click (or tap) on the title is recorded as C held in that frame, which
// starts the game the same way; elsewhere a click does nothing and is not
// recorded.

#include <SDL/SDL.h>

#include <functional>
#include <string>
#include <vector>

// The keys that the letters stand for.
struct ReplayKey {
    char letter;
    SDLKey key;
};
constexpr int REPLAY_HELD_KEY_COUNT = 4;
constexpr int REPLAY_PRESS_KEY_COUNT = 3;
extern const ReplayKey REPLAY_HELD_KEYS[REPLAY_HELD_KEY_COUNT];    // L R U C
extern const ReplayKey REPLAY_PRESS_KEYS[REPLAY_PRESS_KEY_COUNT];  // s Q P

struct ReplayFrame {
    std::string held;
    std::string presses;
};

struct Replay {
    unsigned seed = 0;
    std::vector<ReplayFrame> frames;
};

// Reads a replay; on failure returns false with a message naming the line.
bool replay_read(const std::string& path, Replay& replay, std::string& error);

bool replay_write(const std::string& path, const Replay& replay);

// Puts every global of the game back to its value at program start and starts
// the game with the seed. Throws what start-up throws.
void replay_start(unsigned seed);

// Holds the frame's keys and queues its presses, ready for game_frame().
void replay_apply_frame(const ReplayFrame& frame);

// One line of the state after frame `index`, newline included: mode, collision,
// lander, throttle, camera and level cache; floats exactly, in hexadecimal.
void replay_state_line(std::string& line, int index);

// Starts the game with the replay's seed and runs its frames, stopping early
// when the game quits; after_frame(index, last) follows every frame. The game is
// left running for the caller to look at. Returns the number of frames run.
int replay_play(const Replay& replay, const std::function<void(int index, bool last)>& after_frame);

// Plays the replay, appends the state line of every `dump_every`th frame and of
// the last one to `dump`, and shuts the game down. Returns the number of frames run.
int replay_run(const Replay& replay, int dump_every, std::string& dump);
