// Resident memory of four hours of recording (REPLAY_MAX_FRAMES frames) made
// by the game's own recorder, with a key change every half second, a pad's
// letter after a key's now and then and a press every minute; beside it the
// same flight held as a string pair per frame, as flights were once kept.
//   build/bench/recording_memory

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "replay.h"

namespace {

// The process's resident memory in KiB, from /proc.
long resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// What was held in `frame`: a key combination that changes every 15 frames.
void held_in(size_t frame, Uint8* keys, InputActions& pad)
{
    const SDLKey combination[][2] = {{SDLK_UP, SDLK_UNKNOWN}, {SDLK_LEFT, SDLK_UP},   {SDLK_UNKNOWN, SDLK_UNKNOWN},
                                     {SDLK_RIGHT, SDLK_UP},   {SDLK_LCTRL, SDLK_UNKNOWN}};
    std::memset(keys, 0, SDLK_LAST);
    const size_t which = (frame / 15) % 5;
    for (SDLKey key : combination[which]) {
        if (key != SDLK_UNKNOWN)
            keys[key] = 1;
    }
    pad = InputActions();
    pad.turn_left = frame % 3000 < 30;  // a pad's turn while Up is held: "UL"
}

}  // namespace

int main()
{
    static Uint8 keys[SDLK_LAST];
    const long before = resident_kib();
    {
        Replay recorded;
        replay_record(&recorded);
        for (size_t frame = 0; frame < REPLAY_MAX_FRAMES; ++frame) {
            InputActions pad;
            held_in(frame, keys, pad);
            InputActions held = input_keyboard_actions(keys);
            input_merge(held, pad);
            replay_record_frame();
            if (frame % 1800 == 0)
                replay_record_press('P');
            replay_record_held(keys, held);
        }
        replay_record(nullptr);
        const long recorded_kib = resident_kib() - before;
        std::printf("four hours recorded (%zu frames, %zu listed apart): %ld KiB resident\n",
                    replay_frame_count(recorded), recorded.extras.size(), recorded_kib);

        const long strings_before = resident_kib();
        std::vector<ReplayFrame> strings;
        for (size_t frame = 0; frame < replay_frame_count(recorded); ++frame) {
            strings.emplace_back();
            replay_frame(recorded, frame, strings.back());
        }
        std::printf("the same as a string pair per frame: %ld KiB resident\n", resident_kib() - strings_before);
    }
    return 0;
}
