#pragma once
// Recorded flights. A replay is the random seed the game started with and one
// line per frame: the keys held in that frame and the key presses it took. The
// game records a flight as it is played and plays one back through game_frame(),
// the same on every platform; replayed headless, a state dump checks it bit for
// bit.
//
// File format:
//   vostrel-replay 1
//   seed <decimal seed>
//   <held> [<presses>]      one line per frame, each ended by a newline
// <held> is "-" or letters of L (Left), R (Right), U (Up), C (Left Ctrl);
// <presses> are letters of s (screenshot key), Q (Return), X (window closed),
// P (pause key), F (the window lost the input focus). INPUT_KEYS in input.h
// is the table of the keys' letters.
// Any other device is recorded as the keys that do the same: its held actions
// as the held letters (turn L, R; throttle U; start C), a pad's screenshot
// button as s and its quit combination as Q, so its flight replays like a
// keyboard flight.
// A click (or tap) on the title is recorded as C held in that frame, which
// starts the game the same way; elsewhere a click does nothing and is not
// recorded.

#include <SDL/SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "input.h"
#include "misc.h"

// What a reader takes at most: four hours of frames, lines far longer than
// any the recorder writes, and a file no bigger than that many such lines.
constexpr size_t REPLAY_MAX_FRAMES = 4 * 60 * 60 * GAME_FRAME_RATE;
constexpr size_t REPLAY_MAX_LINE = 64;
constexpr size_t REPLAY_MAX_BYTES = 16 * 1024 * 1024;

// One frame's letters, as its line holds them.
struct ReplayFrame {
    std::string held;
    std::string presses;
};

// A frame that its byte cannot hold: one with presses, or with held letters
// other than each of LRUC at most once in that order (a pad's letter after a
// key's, or a file written by hand).
struct ReplayExtra {
    size_t frame;
    std::string held;
    std::string presses;
};

// A flight, compact so that the game can always record one: a byte per frame,
// its held letters as bits (REPLAY_HELD_BITS) or REPLAY_EXTRA, and the few
// frames marked so listed apart in frame order. Four hours take 432 000 bytes
// and the extras, where a string per frame took tens of megabytes. Read and
// built through the replay_frame functions below.
struct Replay {
    unsigned seed = 0;
    std::vector<unsigned char> codes;
    std::vector<ReplayExtra> extras;
};
constexpr unsigned char REPLAY_HELD_BITS = 0x0F;  // L, R, U, C from the lowest bit
constexpr unsigned char REPLAY_EXTRA = 0x10;

// The number of frames.
size_t replay_frame_count(const Replay& replay);

// Frame `index` (below the count) as its line holds it.
void replay_frame(const Replay& replay, size_t index, ReplayFrame& frame);

// Adds a frame at the end.
void replay_add_frame(Replay& replay, const ReplayFrame& frame);

// Keeps the first `count` frames.
void replay_keep_frames(Replay& replay, size_t count);

// The flight being recorded, or null: each game_frame() adds its line to it.
// Defined in game.cpp, as every global of the running game.
extern Replay* RECORDING;

// Records every frame from now on into `flight` (null: none), its room for
// REPLAY_MAX_FRAMES taken at once so that recording a frame allocates nothing
// but for the rare frame with presses.
void replay_record(Replay* flight);

// Parses a replay's text; on failure returns false with "NAME:LINE: what".
// Takes what copies through editors and chats make of a file: a UTF-8 byte
// order mark, DOS line ends, no line end after the last line, blank lines at
// the end. Refuses text that is not a replay, of another version, binary, or
// beyond the limits above.
bool replay_parse(const std::string& text, const std::string& name, Replay& replay, std::string& error);

// Reads and parses a replay file; on failure the message names the file. A
// pipe or another file that is not a regular one is read as it comes, and given
// up when nothing comes for a second, so that a pipe without a writer never hangs.
bool replay_read(const std::string& path, Replay& replay, std::string& error);

// The replay as its file holds it.
void replay_format(const Replay& replay, std::string& text);

// Writes through a temporary file beside `path`, renamed over it once whole,
// so that a failure never leaves half a flight there.
bool replay_write(const std::string& path, const Replay& replay);

// Whether a flight can later be written to `path`, checked before playing:
// not a directory, nor anything but a regular file, nor a read-only file, and
// its directory takes new files. Touches nothing that is there.
bool replay_check_writable(const std::string& path, std::string& error);

// Puts every global of the game back to its value at program start and starts
// the game with the seed. Throws what start-up throws.
void replay_start(unsigned seed);

// The same without any device (game_initialize_headless()), for frames that
// are only advanced: nothing is drawn or heard, and no sound file is read.
void replay_start_headless(unsigned seed);

// Hands the frame to the next game_frame(), which then takes its held keys and
// presses instead of the devices' (whose events stay queued).
void replay_apply_frame(const ReplayFrame& frame);

// For game_frame() in a frame that a replay steers: the frame's presses as the
// events they stand for, given to game_handle_event(); and its held keys as a
// key table.
void replay_playback_events();
const Uint8* replay_playback_keys();

// Recording, for the game: a new line for the frame that starts; a press that
// the frame takes; the held keys of `keys` and the actions that other devices
// add in `held`, each letter once, and a pad's quit combination as Q. Each does
// nothing when no flight is recorded.
void replay_record_frame();
void replay_record_press(char letter);
void replay_record_held(const Uint8* keys, const InputActions& held);

// One line of the state after frame `index`, newline included: mode, collision,
// lander, throttle, camera and level cache; floats exactly, in hexadecimal.
void replay_state_line(std::string& line, int index);

// Starts the game with the replay's seed and runs its frames, stopping early
// when the game quits; after_frame(index, last) follows every frame. With
// `draw` every frame is drawn (game_frame()), else only advanced; the state is
// the same. The game is left running for the caller to look at. Returns the
// number of frames run.
int replay_play(const Replay& replay, bool draw, const std::function<void(int index, bool last)>& after_frame);

// The same frames on a game already started with the replay's seed.
int replay_play_frames(const Replay& replay, bool draw, const std::function<void(int index, bool last)>& after_frame);

// Plays the replay without drawing, appends the state line of every
// `dump_every`th frame and of the last one to `dump`, and shuts the game down.
// Returns the number of frames run.
int replay_run(const Replay& replay, int dump_every, std::string& dump);

// A flight watched in a window at the game's pace.
struct ReplayWatch {
    const Replay* replay = nullptr;
    size_t next = 0;         // the frame to run next
    bool paused = false;     // by the viewer: no frame runs
    size_t first_shown = 0;  // frames before it are advanced at once, never drawn
};

// One tick of a watched flight: the viewer's events first (P pauses and
// resumes the watching, F11, s and Return act as in play, keys and pads steer
// nothing), then the next frame advanced unless paused; the caller draws it.
// The first tick that runs a frame first advances every frame before
// first_shown (a kept flight's earlier games: FlightProof::game_start) and
// stops their sound, so that the first frame run is first_shown.
// Returns the index of the frame run, or -1 when none ran.
int replay_watch_tick(ReplayWatch& watch);

// Once the frames have run out or the game has quit.
bool replay_watch_ended(const ReplayWatch& watch);
