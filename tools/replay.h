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

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// The keys and pad actions held now and the presses queued now, as a frame line
// would say.
ReplayFrame replay_capture_frame();

// One line of the state after frame `index`: mode, collision, lander, throttle,
// camera and level cache; floats exactly, in hexadecimal.
void replay_dump_state(std::FILE* out, int index);

// Starts the game with the replay's seed and runs its frames, stopping early
// when the game quits; after_frame(index, last) follows every frame. The game is
// left running for the caller to look at. Returns the number of frames run.
int replay_play(const Replay& replay, const std::function<void(int index, bool last)>& after_frame);

// Plays the replay, dumps the state every `dump_every` frames and after the
// last one, and shuts the game down. Returns the number of frames run.
int replay_run(const Replay& replay, std::FILE* dump, int dump_every);
