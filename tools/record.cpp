// Plays the game in a real window and records every frame's keys and pad
// actions into a replay:
//   vostrel-record FILE.replay [SEED]
// Start it where data/ is found. The replay then runs headless with replay_dump
// or the replay tests.

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "game.h"
#include "recorder.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vostrel-record FILE.replay [SEED]\n");
        return 2;
    }
    Replay replay;
    replay.seed = argc == 3 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : SDL_GetTicks();
    try {
        game_initialize_with_seed(replay.seed);
        while (RUNNING) {
            // What the frame is about to see: the held keys and queued presses.
            replay.frames.push_back(recorder_capture_frame());
            game_frame();
            SDL_framerateDelay(&FPS_MANAGER);
        }
    } catch (const std::exception& e) {
        game_cleanup();
        std::fprintf(stderr, "Exception:\n    %s\n", e.what());
        return 1;
    }
    game_cleanup();
    if (!replay_write(argv[1], replay)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(stderr, "%zu frames recorded with seed %u into %s\n", replay.frames.size(), replay.seed,
                 argv[1]);
    return 0;
}
