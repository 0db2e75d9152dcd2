// Engine and explosion on the shared mixer channel, frame by frame, with the
// real sounds on an open (dummy) audio device. The dummy device plays in real
// time, so fades are waited for with short delays. A busy machine only makes
// the mixer late: where a check needs the sound to stay where it is across
// frames, the mixer is held still with the audio lock instead of trusting the
// clock, and the time limits only keep a hang from lasting for ever.

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

#include "game_fixture.h"

namespace {

const int CHANNEL = GAME_SOUND_CHANNEL;

// Longest real-time wait for a 666 ms fade, or the 1.3 s explosion, to end:
// far beyond them, as a starved mixer thread can be late by seconds.
const Uint32 FADE_END_TIMEOUT_MS = 20000;
const Uint32 EXPLOSION_END_TIMEOUT_MS = 20000;

// The mixer thread held still for the object's life: nothing plays on, fades
// and ends, while the game's own calls (which take the same lock) go on.
class MixerHeld {
public:
    MixerHeld() { SDL_LockAudio(); }
    ~MixerHeld() { SDL_UnlockAudio(); }
    MixerHeld(const MixerHeld&) = delete;
    MixerHeld& operator=(const MixerHeld&) = delete;
};
// Before this much real time has passed since the fade began, it cannot be over.
const Uint32 SURELY_STILL_FADING_MS = 500;

// What channel 1 does, in words, read in one go so that the mixer thread cannot
// change it between the queries.
std::string channel_state()
{
    SDL_LockAudio();
    const bool playing = Mix_Playing(CHANNEL) != 0;
    const Mix_Fading fading = Mix_FadingChannel(CHANNEL);
    const Mix_Chunk* chunk = Mix_GetChunk(CHANNEL);
    SDL_UnlockAudio();

    std::string state;
    if (!playing)
        state = "idle";
    else if (chunk == ENGINE_SOUND)
        state = "engine";
    else if (chunk == EXPLODE_SOUND)
        state = "explosion";
    else
        state = "unknown chunk";
    if (fading == MIX_FADING_OUT)
        state += " fading out";
    else if (fading == MIX_FADING_IN)
        state += " fading in";
    return state;
}

void hold_throttle(bool held)
{
    test_keys()[SDLK_UP] = held ? 1 : 0;
    test_keys()[SDLK_LCTRL] = held ? 1 : 0;
}

// The title left with Left Ctrl held: that frame starts the game with the
// throttle still closed, so the channel stays idle.
void start_game_with_throttle_held()
{
    hold_throttle(true);
    game_frame();
    ASSERT_EQ(GAME_MODE, GAME_PLAY);
    ASSERT_EQ(THROTTLE, 0.0f);
    ASSERT_EQ(channel_state(), "idle");
}

// The widest flat stretch of the real terrain; every level has one.
const Segment& widest_flat_segment()
{
    const Segment* widest = nullptr;
    for (const Segment& segment : LEVEL.segments) {
        if (segment.good_for_landing && (widest == nullptr || segment.width() > widest->width()))
            widest = &segment;
    }
    if (widest == nullptr)
        throw std::runtime_error("the terrain has no flat stretch");
    return *widest;
}

// Puts the upright lander over the middle of the widest flat stretch with the
// bottom of its box one unit into the ground, so that the next mode update
// judges a touchdown at the given velocity.
void place_lander_in_ground(const vec_t& vel)
{
    const Segment& pad = widest_flat_segment();
    const float x = (pad.begin.x + pad.end.x) / 2;
    const float ground = -level_get_altitude(LEVEL, vec_t(x, 0.0f));
    LANDER.angle_deg = 0.0f;
    // The box reaches 2 * size + ceil(size / 2) below the centre.
    LANDER.pos = vec_t(x, ground + 2 * LANDER.size + std::ceil(LANDER.size / 2) - 1.0f);
    LANDER.vel = vel;
    lander_update_points(LANDER, 0.0f);
}

const vec_t SOFT_TOUCHDOWN(0.0f, -3.0f);
const vec_t CRASH_TOUCHDOWN(0.0f, -60.0f);

// Waits without running frames until channel 1 is silent; false on timeout.
bool wait_for_silence()
{
    const Uint32 start = SDL_GetTicks();
    while (channel_state() != "idle") {
        if (SDL_GetTicks() - start > FADE_END_TIMEOUT_MS)
            return false;
        SDL_Delay(10);
    }
    return true;
}

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_game(7);
        // A halted fade gives its volume back, but a faulty game may not.
        Mix_Volume(CHANNEL, MIX_MAX_VOLUME);
    }
    void TearDown() override
    {
        test_release_all_keys();
        Mix_HaltChannel(-1);
    }
};

TEST_F(GameSoundTest, HeldThrottleLoopsTheEngineUntilASoftLandingFadesIt)
{
    start_game_with_throttle_held();
    game_frame();
    EXPECT_GT(THROTTLE, 0.0f);
    EXPECT_EQ(channel_state(), "engine") << "the first frame with an open throttle";
    for (int frame = 0; frame < 10; ++frame) {
        game_frame();
        EXPECT_EQ(channel_state(), "engine") << "flight frame " << frame;
    }

    place_lander_in_ground(SOFT_TOUCHDOWN);
    game_frame();
    ASSERT_EQ(GAME_MODE, GAME_WAIT);
    ASSERT_EQ(COLLISION, LEVEL_LANDED);
    EXPECT_EQ(channel_state(), "engine") << "the touchdown frame";

    game_frame();
    const Uint32 fade_start = SDL_GetTicks();
    EXPECT_EQ(channel_state(), "engine fading out") << "the first wait frame";

    // The later wait frames neither restart, nor stop, nor prolong the fade.
    bool silent = false;
    while (!silent && SDL_GetTicks() - fade_start <= FADE_END_TIMEOUT_MS) {
        SDL_Delay(20);
        game_frame();
        ASSERT_EQ(GAME_MODE, GAME_WAIT);
        const std::string state = channel_state();
        if (SDL_GetTicks() - fade_start < SURELY_STILL_FADING_MS) {
            EXPECT_EQ(state, "engine fading out");
        } else if (state != "engine fading out") {
            EXPECT_EQ(state, "idle");
        }
        silent = state == "idle";
    }
    ASSERT_TRUE(silent) << "the fade has not ended";
    for (int frame = 0; frame < 5; ++frame) {
        game_frame();
        EXPECT_EQ(channel_state(), "idle") << "wait frame after the fade";
    }
}

TEST_F(GameSoundTest, EngineLoopsPastTheEndOfItsSample)
{
    start_game_with_throttle_held();
    game_frame();
    ASSERT_EQ(channel_state(), "engine");

    // The sample lasts 1 s; looking before each frame shows whether the mixer
    // kept it going by itself, not whether a frame started it again.
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < 1200) {
        SDL_Delay(40);
        ASSERT_EQ(channel_state(), "engine") << SDL_GetTicks() - start << " ms after the start";
        game_frame();
    }
}

TEST_F(GameSoundTest, CrashWithTheEngineRunningCutsToTheExplosion)
{
    start_game_with_throttle_held();
    for (int frame = 0; frame < 4; ++frame)
        game_frame();
    ASSERT_EQ(channel_state(), "engine");

    place_lander_in_ground(CRASH_TOUCHDOWN);
    game_frame();
    ASSERT_EQ(GAME_MODE, GAME_WAIT);
    ASSERT_EQ(COLLISION, LEVEL_CRASHED);
    EXPECT_EQ(channel_state(), "engine") << "the touchdown frame";

    game_frame();
    EXPECT_EQ(channel_state(), "explosion");
    EXPECT_EQ(Mix_GetChunk(CHANNEL), EXPLODE_SOUND);
    EXPECT_EQ(Mix_FadingChannel(CHANNEL), MIX_NO_FADING);
    EXPECT_EQ(Mix_Volume(CHANNEL, -1), MIX_MAX_VOLUME);

    // No fade follows, and the explosion is not started over: it plays its
    // 1.3 s once and ends by itself while the wait goes on.
    const Uint32 start = SDL_GetTicks();
    bool silent = false;
    while (!silent && SDL_GetTicks() - start <= EXPLOSION_END_TIMEOUT_MS) {
        SDL_Delay(20);
        game_frame();
        ASSERT_EQ(GAME_MODE, GAME_WAIT);
        const std::string state = channel_state();
        if (state != "explosion") {
            EXPECT_EQ(state, "idle");
        }
        silent = state == "idle";
    }
    EXPECT_TRUE(silent) << "the explosion is still playing";
    EXPECT_GE(SDL_GetTicks() - start, 1000u) << "the explosion ended early";
}

TEST_F(GameSoundTest, CrashDuringAFadeCutsTheFadeShort)
{
    start_game_with_throttle_held();
    for (int frame = 0; frame < 6; ++frame)
        game_frame();
    hold_throttle(false);
    // The fade held half way: the volume turned down as the mixer would have,
    // so that the explosion shows whether it was given back.
    const MixerHeld held;
    for (int frame = 0; frame < 5; ++frame)
        game_frame();
    ASSERT_EQ(channel_state(), "engine fading out");
    Mix_Volume(CHANNEL, MIX_MAX_VOLUME / 3);

    place_lander_in_ground(CRASH_TOUCHDOWN);
    game_frame();
    ASSERT_EQ(COLLISION, LEVEL_CRASHED);
    ASSERT_EQ(channel_state(), "engine fading out");

    game_frame();
    EXPECT_EQ(channel_state(), "explosion");
    EXPECT_EQ(Mix_GetChunk(CHANNEL), EXPLODE_SOUND);
    // Only a halt gives the faded volume back; a chunk started over a fading
    // channel would play at whatever volume the fade had reached.
    EXPECT_EQ(Mix_Volume(CHANNEL, -1), MIX_MAX_VOLUME);
    game_frame();
    EXPECT_EQ(channel_state(), "explosion");
}

TEST_F(GameSoundTest, ReopeningDuringAFadeRestartsOnlyAfterIt)
{
    start_game_with_throttle_held();
    for (int frame = 0; frame < 6; ++frame)
        game_frame();
    hold_throttle(false);
    {
        // Held from the fade's first frame, so that it cannot end meanwhile.
        const MixerHeld held;
        for (int frame = 0; frame < 5; ++frame)
            game_frame();
        ASSERT_EQ(channel_state(), "engine fading out");

        hold_throttle(true);
        for (int frame = 0; frame < 3; ++frame) {
            game_frame();
            ASSERT_GT(THROTTLE, 0.0f);
            EXPECT_EQ(channel_state(), "engine fading out") << "reopened frame " << frame;
        }
    }

    ASSERT_TRUE(wait_for_silence()) << "the fade has not ended";
    game_frame();
    EXPECT_EQ(channel_state(), "engine") << "the first frame after the fade";
    EXPECT_EQ(Mix_Volume(CHANNEL, -1), MIX_MAX_VOLUME);
}

TEST_F(GameSoundTest, FifthStepDownFromFullThrottleAlreadyFades)
{
    start_game_with_throttle_held();
    for (int frame = 0; frame < 6; ++frame)
        game_frame();
    ASSERT_EQ(THROTTLE, 1.0f);
    ASSERT_EQ(channel_state(), "engine");

    hold_throttle(false);
    for (int step = 1; step <= 4; ++step) {
        game_frame();
        EXPECT_EQ(channel_state(), "engine") << "step down " << step;
    }
    game_frame();
    // Not exactly zero, but within the tolerance of a closed throttle.
    EXPECT_GT(THROTTLE, 0.0f);
    EXPECT_LE(THROTTLE, FLT_EPSILON);
    EXPECT_EQ(channel_state(), "engine fading out") << "step down 5";
}

// The attract flight never opens the throttle and never waits, so its
// touchdowns are silent.
TEST_F(GameSoundTest, TouchdownsOnTheTitleAreSilent)
{
    const struct {
        const char* name;
        vec_t vel;
    } cases[] = {
        {"soft", SOFT_TOUCHDOWN},
        {"crash", CRASH_TOUCHDOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(7);
        test_keys()[SDLK_UP] = 1;
        place_lander_in_ground(c.vel);
        game_frame();
        ASSERT_EQ(GAME_MODE, GAME_IDLE);
        // Relaunched at once: the touchdown did happen.
        EXPECT_EQ(LANDER.pos.x, GAME.lander_launch_xpos);
        EXPECT_EQ(channel_state(), "idle");
        for (int frame = 0; frame < 3; ++frame) {
            game_frame();
            EXPECT_EQ(channel_state(), "idle");
        }
    }
}

// On the title and the total score nothing is started or stopped, whatever the
// throttle of the last flight was.
TEST_F(GameSoundTest, TitleAndGameOverLeaveThePlayingChannelAlone)
{
    const struct {
        const char* name;
        int mode;
    } cases[] = {
        {"title", GAME_IDLE},
        {"game over", GAME_OVER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(7);
        GAME_MODE = c.mode;
        LAST_THROTTLE = 0.6f;
        test_keys()[SDLK_UP] = 1;
        Mix_PlayChannelTimed(CHANNEL, ENGINE_SOUND, -1, -1);
        for (int frame = 0; frame < 3; ++frame) {
            game_frame();
            ASSERT_EQ(GAME_MODE, c.mode);
            EXPECT_EQ(channel_state(), "engine") << "frame " << frame;
        }

        Mix_HaltChannel(CHANNEL);
        game_frame();
        EXPECT_EQ(channel_state(), "idle");
    }
}

// The throttle of the crashed flight is still remembered when the next lander
// flies with the throttle closed: if it was open, that first frame fades out
// the explosion still playing; if it was closed, the explosion plays on.
TEST_F(GameSoundTest, NextFlightFadesTheExplosionOnlyAfterAnOpenThrottle)
{
    const struct {
        const char* name;
        bool throttle_at_crash;
        const char* expected;
    } cases[] = {
        {"open at the crash", true, "explosion fading out"},
        {"closed at the crash", false, "explosion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(7);
        start_game_with_throttle_held();
        hold_throttle(c.throttle_at_crash);
        for (int frame = 0; frame < 4; ++frame)
            game_frame();
        place_lander_in_ground(CRASH_TOUCHDOWN);
        game_frame();
        ASSERT_EQ(COLLISION, LEVEL_CRASHED);
        hold_throttle(false);

        // The sample lasts 1.3 s, the wait 3.5: the mixer is held so that the
        // explosion still plays when the next lander flies, however long the
        // wait's frames take here.
        const MixerHeld held;
        game_frame();
        ASSERT_EQ(channel_state(), "explosion");
        ASSERT_GT(LANDER.fuel, 0.0f);
        while (GAME_MODE == GAME_WAIT)
            game_frame();
        ASSERT_EQ(GAME_MODE, GAME_PLAY);
        EXPECT_EQ(LAST_THROTTLE != 0.0f, c.throttle_at_crash);
        ASSERT_EQ(channel_state(), "explosion");

        game_frame();
        EXPECT_EQ(THROTTLE, 0.0f);
        EXPECT_EQ(channel_state(), c.expected);
        EXPECT_EQ(LAST_THROTTLE, 0.0f);
        Mix_HaltChannel(CHANNEL);
    }
}

}  // namespace
