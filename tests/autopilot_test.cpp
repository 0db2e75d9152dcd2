// The game can be won: from the keys alone the autopilot lands the launched
// lander softly on a pad, for several random seeds, and the landing scores what
// the touchdown rules give for that pad.

#include <gtest/gtest.h>

#include <cstdlib>

#include "autopilot.h"
#include "game.h"
#include "replay.h"

namespace {

class AutopilotLanding : public ::testing::TestWithParam<unsigned> {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void TearDown() override { game_cleanup(); }
};

TEST_P(AutopilotLanding, LandsSoftlyOnTheChosenPadWithItsScore)
{
    replay_start(GetParam());
    Uint8* keys = SDL_GetKeyState(nullptr);
    keys[SDLK_LCTRL] = 1;
    game_frame();
    keys[SDLK_LCTRL] = 0;
    ASSERT_EQ(GAME_MODE, GAME_PLAY);

    const int target = autopilot_choose_pad(LEVEL, LANDER);
    ASSERT_GE(target, 0);
    const Segment pad = LEVEL.segments[target];
    EXPECT_GT(pad.landing_score_factor, 0.0f) << "every launch picks at least one pad";

    // Ten minutes of flight at most; a landing takes about one.
    for (int frame = 0; frame < 18000 && GAME_MODE == GAME_PLAY; ++frame) {
        const AutopilotKeys wanted = autopilot_keys(LEVEL, LANDER, THROTTLE, target);
        keys[SDLK_LEFT] = wanted.left;
        keys[SDLK_RIGHT] = wanted.right;
        keys[SDLK_UP] = wanted.up;
        game_frame();
    }
    keys[SDLK_LEFT] = keys[SDLK_RIGHT] = keys[SDLK_UP] = 0;

    ASSERT_EQ(GAME_MODE, GAME_WAIT);
    EXPECT_EQ(COLLISION, LEVEL_LANDED);
    const float width = pad.end.x - pad.begin.x;
    const int base = static_cast<int>(LANDER.size * 200 / width + 100);
    const int score = static_cast<int>(static_cast<float>(base) + pad.landing_score_factor * 100);
    EXPECT_EQ(LANDER.last_landing_score, score);
    EXPECT_EQ(LANDER.score, score);
    const float feet_x = LANDER.pos.x;
    EXPECT_GE(feet_x, pad.begin.x);
    EXPECT_LT(feet_x, pad.end.x);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutopilotLanding, ::testing::Values(1u, 2u, 5u, 6u, 10u, 17u, 23u, 99u));

}  // namespace
