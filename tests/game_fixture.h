#pragma once
// Shared by the test programs that need the running game: starts it once,
// headless, and gives each test a known state, held keys and pixels to read.

#include <gtest/gtest.h>

#include <cstdlib>

#include "game.h"

class GameEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        game_initialize();
    }
    void TearDown() override { game_cleanup(); }
};

inline ::testing::Environment* const GAME_ENVIRONMENT =
    ::testing::AddGlobalTestEnvironment(new GameEnvironment);

inline Uint8* test_keys()
{
    return SDL_GetKeyState(nullptr);
}

inline void test_release_all_keys()
{
    int count = 0;
    Uint8* keys = SDL_GetKeyState(&count);
    for (int i = 0; i < count; ++i)
        keys[i] = 0;
}

inline void test_push_key(SDLKey key)
{
    game_post_event(game_key_press_event(key));
}

inline void test_push_quit()
{
    game_post_event(game_quit_event());
}

// The title mode with a new game launched, defaults restored, no keys held, no
// queued events, a silent channel and a known random sequence.
inline void test_reset_game(unsigned seed = 1)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    test_release_all_keys();
    Mix_HaltChannel(-1);
    game_set_defaults();
    GAME.level_map_height = 307;
    random_seed(RANDOM, seed);
    RUNNING = true;
    GAME_MODE = GAME_IDLE;
    START_PRESSED = false;
    WAIT_ELAPSED_FRAMES = 0;
    COLLISION = LEVEL_IN_FLIGHT;
    THROTTLE = 0.0f;
    LAST_THROTTLE = 0.0f;
    ZOOM_FIRST_TIME_FLAG = false;
    LAST_ZOOM_OUT_X = 0.0f;
    LAST_ZOOM_OUT_Y = 0.0f;
    game_launch_lander(true);
}

// The colour of a screen pixel of the last frame, as 0xRRGGBB.
inline Uint32 test_pixel(int x, int y)
{
    SDL_LockSurface(DISPLAY);
    const Uint8* row = static_cast<const Uint8*>(DISPLAY->pixels) + y * DISPLAY->pitch;
    const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    SDL_UnlockSurface(DISPLAY);
    Uint8 r, g, b;
    SDL_GetRGB(value, DISPLAY->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

// Clears the screen to black, as each frame does before drawing.
inline void test_clear_screen()
{
    SDL_FillRect(DISPLAY, nullptr, SDL_MapRGB(DISPLAY->format, 0, 0, 0));
}
