// Random play: frames of random held keys and presses (all but quit) through
// game_frame(), checking after every frame that the game's state stays sound.
// CI runs a short game; tools/random_play runs the full 200 000 frames, setting
// VOSTREL_RANDOM_PLAY_FRAMES.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "game.h"
#include "replay.h"

namespace {

int frames_to_play()
{
    const char* wanted = std::getenv("VOSTREL_RANDOM_PLAY_FRAMES");
    return wanted != nullptr ? std::atoi(wanted) : 20000;
}

std::string unsound_state()
{
    const Lander& l = LANDER;
    const vec_t points[] = {l.pos, l.vel, l.up, l.base_lt, l.base_lb, l.base_rt, l.base_rb,
                            l.left_leg_beg, l.left_leg_end, l.right_leg_beg, l.right_leg_end,
                            l.left_plat_beg, l.left_plat_end, l.right_plat_beg, l.right_plat_end,
                            l.nozzle_lt, l.nozzle_lb, l.nozzle_rt, l.nozzle_rb, l.flame,
                            l.left_nav_light, l.right_nav_light, l.box_lt, l.box_lb, l.box_rt,
                            l.box_rb};
    for (const vec_t& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return "a lander point is not finite";
    }
    for (float v : {l.angle_deg, l.fuel, l.altitude, l.size, SCREEN.zoom, LAST_ZOOM_OUT_X, LAST_ZOOM_OUT_Y,
                    l.nav_light_wave.value()}) {
        if (!std::isfinite(v))
            return "a lander or camera number is not finite";
    }
    if (GAME_MODE != GAME_IDLE && GAME_MODE != GAME_PLAY && GAME_MODE != GAME_WAIT && GAME_MODE != GAME_OVER)
        return "mode " + std::to_string(GAME_MODE);
    if (COLLISION < LEVEL_IN_FLIGHT || COLLISION > LEVEL_CRASHED)
        return "collision " + std::to_string(COLLISION);
    if (WAIT_ELAPSED_FRAMES < 0 || WAIT_ELAPSED_FRAMES >= GAME_WAIT_FRAMES)
        return "wait counter " + std::to_string(WAIT_ELAPSED_FRAMES);
    if (LEVEL.current_segment < -1 || LEVEL.current_segment >= static_cast<int>(LEVEL.segments.size()))
        return "current segment " + std::to_string(LEVEL.current_segment);
    if (!(THROTTLE >= 0.0f && THROTTLE <= 1.0f))
        return "throttle " + std::to_string(THROTTLE);
    if (!(l.fuel >= 0.0f && l.fuel <= GAME.lander_fuel_capacity))
        return "fuel " + std::to_string(l.fuel);
    return "";
}

TEST(RandomPlay, StateStaysSoundThroughRandomKeys)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    replay_start(7);

    // Screenshots land in a directory of their own.
    char dir[] = "/tmp/vostrel-random-play-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char* home = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir), 0);

    std::mt19937 random(1234);
    ReplayFrame frame;
    const int frames = frames_to_play();
    int games = 0;
    for (int i = 0; i < frames; ++i) {
        // Keys stay held for a while, as a player's do.
        for (char key : {'L', 'R', 'U', 'C'}) {
            if (random() % 12 == 0) {
                const auto at = frame.held.find(key);
                if (at == std::string::npos)
                    frame.held += key;
                else
                    frame.held.erase(at, 1);
            }
        }
        frame.presses = random() % 2000 == 0 ? "s" : "";
        replay_apply_frame(frame);
        const int mode = GAME_MODE;
        game_frame();
        games += mode == GAME_IDLE && GAME_MODE == GAME_PLAY;
        const std::string problem = unsound_state();
        ASSERT_EQ(problem, "") << "after frame " << i;
        ASSERT_TRUE(RUNNING);
    }
    EXPECT_GT(games, 0) << "random keys should start games";
    game_cleanup();

    ASSERT_EQ(chdir(home), 0);
    std::free(home);
    std::string clean = std::string("rm -rf '") + dir + "'";
    EXPECT_EQ(std::system(clean.c_str()), 0);
}

}  // namespace
