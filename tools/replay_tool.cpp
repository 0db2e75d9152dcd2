// The command line and loading shared by the headless replay tools.

#include "replay_tool.h"

#include <cstdio>
#include <cstdlib>

#include "game.h"

int replay_tool_load(int argc, char** argv, int arguments, const char* usage, Replay& replay)
{
    if (argc != arguments + 1) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    if (!replay_read(argv[1], replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

void replay_tool_draw_last(const Replay& replay)
{
    // Only the last frame's picture is wanted: the others are advanced alone.
    replay_play(replay, false, [](int, bool last) {
        if (last)
            game_draw();
    });
}
