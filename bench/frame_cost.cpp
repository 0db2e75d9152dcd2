// Replays a recorded flight headless and, under callgrind, dumps the cost of
// each game_frame() on its own: bench/callgrind reads the dumps. Without
// valgrind it just plays the replay.
//   frame_cost FILE.replay [--whole]
// --whole makes no dumps: run it with --toggle-collect=game_frame() for a
// profile of the frames by function.

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game.h"
#include "replay.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_cost FILE.replay [--whole]\n");
        return 2;
    }
    const bool whole = argc > 2 && std::strcmp(argv[2], "--whole") == 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Replay replay;
    std::string error;
    if (!replay_read(argv[1], replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    replay_start(replay.seed);
    ReplayFrame frame;
    for (size_t index = 0; index < replay_frame_count(replay); ++index) {
        if (!RUNNING)
            break;
        replay_frame(replay, index, frame);
        replay_apply_frame(frame);
        if (!whole)
            CALLGRIND_ZERO_STATS;
        game_frame();
        if (!whole)
            CALLGRIND_DUMP_STATS;
    }
    game_cleanup();
    return 0;
}
