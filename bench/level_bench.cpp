// Cost of the terrain queries on the real level: a nearby point (the lander from
// one frame to the next) and far jumps that walk the segment list.

#include <benchmark/benchmark.h>

#include "game.h"

namespace {

struct RealLevel {
    Level level;
    Lander lander;
    RealLevel()
    {
        game_set_defaults();
        lander_init(lander, GAME.lander_launch_xpos, GAME.lander_launch_ypos, GAME.lander_size,
                    Color::WHITE, Color::WHITE);
        level_init(level, lander, Color::WHITE);
    }
};

RealLevel& real_level()
{
    static RealLevel real;
    return real;
}

void BM_altitude_nearby(benchmark::State& state)
{
    const Level& level = real_level().level;
    vec_t pos(700.0f, 500.0f);
    for (auto _ : state) {
        // Three units a frame is the lander at 90 units per second.
        pos.x = pos.x >= 760.0f ? 700.0f : pos.x + 3.0f;
        benchmark::DoNotOptimize(level_get_altitude(level, pos));
    }
}
BENCHMARK(BM_altitude_nearby);

void BM_altitude_far_jump(benchmark::State& state)
{
    const Level& level = real_level().level;
    const vec_t near_start(10.0f, 500.0f);
    const vec_t near_end(1430.0f, 500.0f);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(level_get_altitude(level, flip ? near_start : near_end));
    }
}
BENCHMARK(BM_altitude_far_jump);

void BM_collision_check(benchmark::State& state)
{
    const Level& level = real_level().level;
    Lander lander = real_level().lander;
    lander.pos = vec_t(700.0f, 500.0f);
    lander.angle_deg = 10.0f;
    lander_update_points(lander, 0.6f);
    for (auto _ : state)
        benchmark::DoNotOptimize(level_check_collisions(level, lander));
}
BENCHMARK(BM_collision_check);

}  // namespace

BENCHMARK_MAIN();
