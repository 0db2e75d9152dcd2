// Replays a recorded flight headless and prints its state dump, which the
// replay tests compare bit for bit:
//   replay_dump FILE.replay > FILE.dump
// Run it on purpose, after a change of behaviour has been looked at.

#include <cstdio>
#include <cstdlib>

#include "replay.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: replay_dump FILE.replay\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Replay replay;
    std::string error;
    if (!replay_read(argv[1], replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    replay_run(replay, stdout, 4);
    return 0;
}
