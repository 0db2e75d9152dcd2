// What vostrel --verify costs: the proof of a one-hour flight (108 000 frames
// of games played to their end, again and again), start-up and shutdown of the
// headless game included; frames per second, and the time of one hour of
// flight as the benchmark's time.
//   build/bench/verify_bench

#include <benchmark/benchmark.h>

#include "proof.h"

namespace {

const int HOUR = 60 * 60 * GAME_FRAME_RATE;

// Start, the throttle open until the tank is empty, the game over and the
// title: over and over, for an hour.
Replay hour_flight()
{
    Replay flight;
    flight.seed = 3;
    while (replay_frame_count(flight) < static_cast<size_t>(HOUR)) {
        replay_add_frame(flight, {"C", ""});
        for (int i = 0; i < 4000 && replay_frame_count(flight) < static_cast<size_t>(HOUR); ++i)
            replay_add_frame(flight, {i % 90 < 60 ? "U" : "LU", ""});
    }
    return flight;
}

void BM_verify_hour(benchmark::State& state)
{
    const Replay flight = hour_flight();
    long frames = 0;
    for (auto _ : state) {
        FlightProof proof;
        proof_of_flight(flight, proof);
        frames += proof.frames;
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_verify_hour)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
