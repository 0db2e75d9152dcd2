// Recorded flights in memory, a byte a frame, and their two ends in the
// game: recording a flight as the game takes its input, and steering the
// game's frames by a recorded one. The text, the files and the playing of
// whole flights have files of their own (replay_*.cpp).

#include "replay.h"

#include <algorithm>
#include <cstring>

#include "game.h"

namespace {

// The held letters in the order of their bits, which is the order in which
// the keyboard's letters are recorded.
const char HELD_LETTERS[] = "LRUC";

// Letters once each, in the order first given.
void add_letter(std::string& letters, char letter)
{
    if (letters.find(letter) == std::string::npos)
        letters += letter;
}

// The letters of a frame's held bits, in their order.
void held_of_bits(unsigned char code, std::string& held)
{
    held.clear();
    for (int bit = 0; bit < 4; ++bit) {
        if (code & (1u << bit))
            held += HELD_LETTERS[bit];
    }
}

// The bits of held letters, or REPLAY_EXTRA when the bits cannot say them
// exactly: a letter twice, or out of their order.
unsigned char bits_of_held(const std::string& held)
{
    unsigned char code = 0;
    int last = -1;
    for (char letter : held) {
        const char* at = std::strchr(HELD_LETTERS, letter);
        const int bit = at != nullptr && letter != '\0' ? static_cast<int>(at - HELD_LETTERS) : -1;
        if (bit <= last)
            return REPLAY_EXTRA;
        code = static_cast<unsigned char>(code | (1u << bit));
        last = bit;
    }
    return code;
}

// The listed frame `index`, which is marked REPLAY_EXTRA.
const ReplayExtra& extra_of(const Replay& replay, size_t index)
{
    const auto at = std::lower_bound(replay.extras.begin(), replay.extras.end(), index,
                                     [](const ReplayExtra& extra, size_t frame) { return extra.frame < frame; });
    return *at;
}

}  // namespace

size_t replay_frame_count(const Replay& replay)
{
    return replay.codes.size();
}

void replay_frame(const Replay& replay, size_t index, ReplayFrame& frame)
{
    const unsigned char code = replay.codes[index];
    if (code & REPLAY_EXTRA) {
        const ReplayExtra& extra = extra_of(replay, index);
        frame.held = extra.held;
        frame.presses = extra.presses;
    } else {
        held_of_bits(code, frame.held);
        frame.presses.clear();
    }
}

void replay_add_frame(Replay& replay, const ReplayFrame& frame)
{
    unsigned char code = bits_of_held(frame.held);
    if (!frame.presses.empty())
        code = REPLAY_EXTRA;
    if (code & REPLAY_EXTRA)
        replay.extras.push_back({replay.codes.size(), frame.held, frame.presses});
    replay.codes.push_back(code);
}

void replay_keep_frames(Replay& replay, size_t count)
{
    if (count >= replay.codes.size())
        return;
    replay.codes.resize(count);
    while (!replay.extras.empty() && replay.extras.back().frame >= count)
        replay.extras.pop_back();
}

void replay_record(Replay* flight)
{
    RECORDING = flight;
    if (flight != nullptr)
        flight->codes.reserve(REPLAY_MAX_FRAMES);
}

void replay_start(unsigned seed)
{
    game_reset();
    game_initialize_with_seed(seed);
}

void replay_start_headless(unsigned seed)
{
    game_reset();
    game_initialize_headless(seed);
}

void replay_apply_frame(const ReplayFrame& frame)
{
    PLAYBACK_FRAME = frame;
    PLAYBACK = true;
}

void replay_playback_events()
{
    for (char press : PLAYBACK_FRAME.presses) {
        SDL_Event event = {};
        if (const InputKey* key = input_key_of_letter(press))
            event = game_key_press_event(key->key);
        if (press == INPUT_LETTER_CLOSED)
            event = game_quit_event();
        if (press == INPUT_LETTER_FOCUS_LOST)
            event = game_focus_lost_event();
        game_handle_event(event);
    }
}

const Uint8* replay_playback_keys()
{
    static Uint8 keys[SDLK_LAST];
    for (const InputKey& key : INPUT_KEYS) {
        if (key.held)
            keys[key.key] = PLAYBACK_FRAME.held.find(key.letter) != std::string::npos;
    }
    return keys;
}

void replay_record_frame()
{
    // Past the limit the recording stops, so that the file stays readable.
    if (RECORDING != nullptr && RECORDING->codes.size() < REPLAY_MAX_FRAMES)
        RECORDING->codes.push_back(0);
}

// Whether a frame is being recorded; none once the recording has reached its limit.
static bool recording_frame()
{
    return RECORDING != nullptr && !RECORDING->codes.empty() && RECORDING->codes.size() < REPLAY_MAX_FRAMES;
}

// The frame being recorded, listed apart from now on: it is the last listed.
static ReplayExtra& recorded_extra()
{
    unsigned char& code = RECORDING->codes.back();
    if (!(code & REPLAY_EXTRA)) {
        ReplayExtra extra = {RECORDING->codes.size() - 1, std::string(), std::string()};
        held_of_bits(code, extra.held);
        RECORDING->extras.push_back(extra);
        code = REPLAY_EXTRA;
    }
    return RECORDING->extras.back();
}

void replay_record_press(char letter)
{
    if (recording_frame())
        recorded_extra().presses += letter;
}

void replay_record_held(const Uint8* keys, const InputActions& held)
{
    if (!recording_frame())
        return;
    unsigned char& code = RECORDING->codes.back();
    std::string letters;
    if (code & REPLAY_EXTRA)
        letters = RECORDING->extras.back().held;
    else
        held_of_bits(code, letters);
    for (const InputKey& key : INPUT_KEYS) {
        if (key.held && keys[key.key])
            add_letter(letters, key.letter);
    }
    // What the keys do not already hold came from another device.
    const InputActions by_keys = input_keyboard_actions(keys);
    InputActions by_devices;
    by_devices.turn_left = held.turn_left && !by_keys.turn_left;
    by_devices.turn_right = held.turn_right && !by_keys.turn_right;
    by_devices.throttle = held.throttle && !by_keys.throttle;
    by_devices.start = held.start && !by_keys.start;
    input_add_letters(by_devices, letters);
    const unsigned char bits = bits_of_held(letters);
    if ((code & REPLAY_EXTRA) || (bits & REPLAY_EXTRA))
        recorded_extra().held = letters;
    else
        code = bits;
    if (held.quit)
        replay_record_press('Q');
}

