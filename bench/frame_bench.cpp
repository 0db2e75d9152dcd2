// Per-frame parts of the game under the dummy video driver, on the real level
// and on one ten times longer (the terrain table repeated through the same
// builder, the map width scaled to match): the simulation's cost must not grow
// with the level, and the drawing's must follow what is on the screen.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "game.h"
#include "level-data.h"
#include "replay.h"

namespace {

const int LONG_FACTOR = 10;

// The game started headless once, with the level of the chosen length in LEVEL.
void use_level(bool long_level)
{
    static bool started = false;
    static Level real_level;
    static Level long_level_built;
    static int real_width = 0;
    if (!started) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        replay_start(1);
        real_level = LEVEL;
        real_width = GAME.level_map_width;

        // Ten copies of the table joined end to end: the last entry of one copy
        // is followed by the first of the next.
        std::vector<int> table;
        for (int copy = 0; copy < LONG_FACTOR; ++copy)
            table.insert(table.end(), level_array_data, level_array_data + kLevelArraySize - (copy + 1 < LONG_FACTOR));
        GAME.level_map_width = real_width * LONG_FACTOR;
        level_init_from_table(long_level_built, LANDER, Color::WHITE, table.data(), static_cast<int>(table.size()));
        started = true;
    }
    LEVEL = long_level ? long_level_built : real_level;
    GAME.level_map_width = long_level ? real_width * LONG_FACTOR : real_width;
    game_launch_lander(true);
}

// A lander in flight at (x, 500) over the middle of the map, tilted and thrusting.
void fly_over_middle()
{
    LANDER.pos = vec_t(static_cast<float>(GAME.level_map_width) / 2, 500.0f);
    LANDER.vel = vec_t(20.0f, -5.0f);
    LANDER.angle_deg = 10.0f;
    lander_update_points(LANDER, 0.6f);
}

void BM_flying_step(benchmark::State& state)
{
    use_level(state.range(0) != 0);
    fly_over_middle();
    const Lander start = LANDER;
    int frames = 0;
    for (auto _ : state) {
        lander_update_physics(LANDER, 0.6f, GAME_PHYSICS_STEP);
        lander_update_points(LANDER, 0.6f);
        benchmark::DoNotOptimize(level_check_collisions(LEVEL, LANDER));
        // Back to the start now and then, so the flight stays over the terrain.
        if (++frames == 300) {
            LANDER = start;
            frames = 0;
        }
    }
}
BENCHMARK(BM_flying_step)->Arg(0)->Arg(1)->ArgName("long");

void BM_altitude_far_jump(benchmark::State& state)
{
    use_level(state.range(0) != 0);
    const vec_t near_start(10.0f, 500.0f);
    const vec_t near_end(static_cast<float>(GAME.level_map_width) - 10.0f, 500.0f);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(level_get_altitude(LEVEL, flip ? near_start : near_end));
    }
}
BENCHMARK(BM_altitude_far_jump)->Arg(0)->Arg(1)->ArgName("long");

void BM_level_draw(benchmark::State& state, float zoom)
{
    use_level(state.range(0) != 0);
    SCREEN.zoom = zoom;
    SCREEN.xscroll = -700;
    SCREEN.yscroll = zoom < 1.0f ? 500 : 0;
    for (auto _ : state)
        level_draw(LEVEL, true);
}
BENCHMARK_CAPTURE(BM_level_draw, zoomed_out, 0.35f)->Arg(0)->Arg(1)->ArgName("long");
BENCHMARK_CAPTURE(BM_level_draw, zoomed_in, 1.0f)->Arg(0)->Arg(1)->ArgName("long");

void BM_lander_draw(benchmark::State& state)
{
    use_level(false);
    fly_over_middle();
    SCREEN.zoom = 1.0f;
    SCREEN.xscroll = static_cast<int>(240 - LANDER.pos.x);
    SCREEN.yscroll = static_cast<int>(LANDER.pos.y - 136);
    for (auto _ : state)
        lander_draw(LANDER, true);
}
BENCHMARK(BM_lander_draw);

void BM_draw_texts(benchmark::State& state)
{
    use_level(false);
    GAME_MODE = GAME_PLAY;
    for (auto _ : state) {
        SDL_FillRect(DISPLAY, nullptr, 0);
        game_draw_texts();
    }
    GAME_MODE = GAME_IDLE;
}
BENCHMARK(BM_draw_texts);

void BM_clear(benchmark::State& state)
{
    use_level(false);
    for (auto _ : state)
        SDL_FillRect(DISPLAY, nullptr, 0);
}
BENCHMARK(BM_clear);

void BM_game_frame(benchmark::State& state)
{
    use_level(state.range(0) != 0);
    for (auto _ : state)
        game_frame();
}
BENCHMARK(BM_game_frame)->Arg(0)->Arg(1)->ArgName("long");

}  // namespace

BENCHMARK_MAIN();
