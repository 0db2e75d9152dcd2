// A recorded flight run as fast as the machine goes, advanced alone (as the
// headless tools and the browser's catch-up run it) and drawn every frame:
// frames per second of each, from the start of the flight to its end.
//   build/bench/replay_bench [--benchmark_filter=...]   (from the repository, for data/)
// VOSTREL_REPLAY names another flight than data/replays/game.replay.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game.h"
#include "replay.h"

namespace {

const Replay& flight()
{
    static Replay replay;
    static bool read = false;
    if (!read) {
        const char* path = std::getenv("VOSTREL_REPLAY");
        std::string error;
        if (!replay_read(path != nullptr ? path : "data/replays/game.replay", replay, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(2);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        replay_start(replay.seed);
        read = true;
    }
    return replay;
}

// The whole flight from a fresh start in the running libraries, each frame
// advanced and, with `draw`, drawn.
void run_flight(benchmark::State& state, bool draw)
{
    const Replay& replay = flight();
    long frames = 0;
    for (auto _ : state) {
        game_reset();
        game_start(replay.seed);
        frames += replay_play_frames(replay, draw, [](int, bool) {});
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_replay_advanced(benchmark::State& state)
{
    run_flight(state, false);
}
BENCHMARK(BM_replay_advanced)->Unit(benchmark::kMillisecond);

void BM_replay_drawn(benchmark::State& state)
{
    run_flight(state, true);
}
BENCHMARK(BM_replay_drawn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
