#pragma once
// For the test programs that need the running game: starts it once, headless,
// for the whole program; fixture.h has the helpers.

#include <gtest/gtest.h>

#include <cstdlib>

#include "fixture.h"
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
