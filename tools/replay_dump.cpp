// Replays a recorded flight headless and prints its state dump, which the
// replay tests compare bit for bit:
//   replay_dump FILE.replay > FILE.dump
// Run it on purpose, after a change of behaviour has been looked at.

#include <cstdio>
#include <cstdlib>

#include "replay_tool.h"

int main(int argc, char** argv)
{
    Replay replay;
    if (const int status = replay_tool_load(argc, argv, 1, "replay_dump FILE.replay", replay))
        return status;
    std::string dump;
    replay_run(replay, 4, dump);
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    return 0;
}
