// The controls through the real path: held keys and queued events, one whole
// game_frame() at a time, and the launch of a lander.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "pads.h"

namespace {

// Writes straight into SDL's own key state array, so the key counts as held without any event
// being queued. It stays held over later frames until test_release_all_keys(), which
// test_reset_game() also calls, clears it.
void hold(SDLKey key)
{
    test_keys()[key] = 1;
}

// Whole frames with whatever keys are held.
void play_frames(int frames)
{
    for (int i = 0; i < frames; ++i)
        game_frame();
}

// Skips the start frame: the reset launches a new lander in title mode with the throttle at 0 and
// the angle at 90, and the mode is then switched by hand. The first game_frame() after this is
// already a full frame of play, and the seed makes it repeatable.
void start_play(unsigned seed)
{
    test_reset_game(seed);
    GAME_MODE = GAME_PLAY;
}

// Peeks with room for one event and takes nothing out, so asking does not change what a later
// frame sees. An error returns -1 and therefore counts as not empty.
bool queue_is_empty()
{
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0;
}

// Any pixel of the status lines in red, as the frame's drawing leaves them.
bool status_text_drawn()
{
    // Stops at the first exact match. Red mixed with anything else, such as 0xFE0000, does not
    // count, so the screen must be black beforehand for the answer to tell about one frame.
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 130; ++x)
            if (test_pixel(x, y) == 0xFF0000)
                return true;
    return false;
}

TEST(GameControls, TurningInPlay)
{
    const struct {
        const char* name;
        bool left;
        bool right;
        // Degrees added in one frame, negative to the left. Both keys together cancel out to 0
        // instead of one of them winning.
        float per_frame;
    } cases[] = {
        {"left", true, false, -10.0f},
        {"right", false, true, 10.0f},
        {"both", true, true, 0.0f},
        {"none", false, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_play(11);
        if (c.left)
            hold(SDLK_LEFT);
        if (c.right)
            hold(SDLK_RIGHT);
        // The turn must add up evenly: with left held, the angle reads 80, 70 and 60 after frames
        // 1, 2 and 3. Three frames also show that a held key keeps turning and does not act on its
        // press alone.
        for (int frame = 1; frame <= 3; ++frame) {
            game_frame();
            EXPECT_NEAR(LANDER.angle_deg, 90.0f + c.per_frame * frame, 1e-4f) << "frame " << frame;
        }
    }
}

TEST(GameControls, ThrottleOpensOneStepPerFrameWithUpOrLeftCtrl)
{
    const struct {
        const char* name;
        bool up;
        bool ctrl;
    } cases[] = {
        {"up", true, false},
        {"left ctrl", false, true},
        {"both: one step, not two", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_play(12);
        if (c.up)
            hold(SDLK_UP);
        if (c.ctrl)
            hold(SDLK_LCTRL);
        game_frame();
        // Up and Left Ctrl are one action, so holding both must still give a single step of 0.2
        // from 0 and not 0.4.
        EXPECT_EQ(THROTTLE, 0.2f);
        game_frame();
        EXPECT_EQ(THROTTLE, 0.2f + 0.2f);
        EXPECT_EQ(GAME_MODE, GAME_PLAY);
    }
}

TEST(GameControls, ThrottleRampsToExactlyOneAndBackToExactlyZero)
{
    start_play(13);
    hold(SDLK_UP);
    // Five additions of 0.2 in single precision land on 1.0 exactly, which is why the check can
    // ask for equality. The frame after it shows that a sixth step does not go past 1.
    play_frames(5);
    EXPECT_EQ(THROTTLE, 1.0f) << "five steps up from 0";
    game_frame();
    EXPECT_EQ(THROTTLE, 1.0f) << "clamped at 1";

    test_release_all_keys();
    float expected = 1.0f;
    // Kept as a float, with each result stored in a float, so that the expected value goes through
    // the same rounding as the throttle. A literal such as 0.6f for a middle step could differ in
    // the last bit and fail the exact comparison.
    const float step = 0.2f;
    for (int i = 0; i < 5; ++i) {
        expected = expected - step;
        game_frame();
        EXPECT_EQ(THROTTLE, expected) << "step down " << i + 1;
    }
    // Five steps down leave a tiny rest, not 0.
    EXPECT_GT(THROTTLE, 0.0f);
    // The rest is about 3e-8, far below one step. The next subtraction would go below 0, so the
    // throttle reaches exactly 0 only through the clamp in the sixth frame.
    EXPECT_NEAR(THROTTLE, 0.0000000298f, 1e-10f);
    game_frame();
    EXPECT_EQ(THROTTLE, 0.0f) << "the sixth step clamps";
    game_frame();
    EXPECT_EQ(THROTTLE, 0.0f);
}

TEST(GameControls, EmptyTankKeepsTheThrottleShutButStillTurns)
{
    start_play(14);
    // Starts partly open to tell shutting from closing: one ordinary step down would leave about
    // 0.4, while an empty tank must give 0 in the very first frame, even with both throttle keys
    // held.
    THROTTLE = 0.6f;
    LANDER.fuel = 0.0f;
    hold(SDLK_UP);
    hold(SDLK_LCTRL);
    hold(SDLK_RIGHT);
    game_frame();
    EXPECT_EQ(THROTTLE, 0.0f);
    EXPECT_EQ(LANDER.fuel, 0.0f);
    // Turning costs no fuel, so the angle still goes from 90 to 100 and then to 110 with the
    // engine shut.
    EXPECT_NEAR(LANDER.angle_deg, 100.0f, 1e-4f);
    game_frame();
    EXPECT_EQ(THROTTLE, 0.0f);
    EXPECT_NEAR(LANDER.angle_deg, 110.0f, 1e-4f);
}

TEST(GameControls, AnyFuelLeftStillOpensTheThrottle)
{
    // Only exactly 0 shuts the engine; this frame's burn then empties the tank.
    start_play(15);
    // Far less than one frame of burning needs, but not 0. The throttle therefore opens to 0.2 in
    // the first frame, the fuel stops at 0 instead of going negative, and the second frame finds
    // the tank empty and shuts the engine though Up is still held.
    LANDER.fuel = 0.000001f;
    hold(SDLK_UP);
    game_frame();
    EXPECT_EQ(THROTTLE, 0.2f);
    EXPECT_EQ(LANDER.fuel, 0.0f);
    game_frame();
    EXPECT_EQ(THROTTLE, 0.0f);
}

TEST(GameControls, LeftCtrlOnTheTitleStartsANewGame)
{
    test_reset_game(16);
    play_frames(10);  // the attract flight moves on
    ASSERT_EQ(GAME_MODE, GAME_IDLE);
    // The launch point is x = 110, so being past 130 proves that the lander has moved well away.
    // The check for 113 further down can then pass only if the start really launched it again.
    ASSERT_GT(LANDER.pos.x, 130.0f);
    // Leftovers that differ from the values of a new game, so that each of the three resets below
    // is seen to happen.
    LANDER.fuel = 5.0f;
    LANDER.score = 77;
    LANDER.last_landing_score = 7;

    hold(SDLK_LCTRL);
    game_frame();
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
    EXPECT_EQ(THROTTLE, 0.0f) << "the start frame keeps the engine shut";
    EXPECT_EQ(LANDER.fuel, 1000.0f);
    EXPECT_EQ(LANDER.score, 0);
    EXPECT_EQ(LANDER.last_landing_score, 0);
    // Relaunched, then one step of physics at 90 units per second.
    EXPECT_NEAR(LANDER.pos.x, 113.0f, 1e-3f);
    // From x = 110 one frame at 90 units per second adds 3, a thirtieth of a second of flight. The
    // fall in that first frame is too small to show within the tolerance.
    EXPECT_NEAR(LANDER.pos.y, 1000.0f, 1e-3f);
    EXPECT_EQ(LANDER.angle_deg, 90.0f);

    game_frame();
    EXPECT_EQ(THROTTLE, 0.2f) << "still held: the throttle opens from the next frame";
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
}

TEST(GameControls, LeftCtrlHeldThroughGameOverStartsAgainOnTheNextFrame)
{
    test_reset_game(17);
    GAME_MODE = GAME_OVER;
    // One frame short of the end of the wait, so the first game_frame() finishes it. That frame
    // only returns to the title, even with Left Ctrl down. The key is looked at there in the
    // following frame, which is why a start takes two frames here.
    WAIT_ELAPSED_FRAMES = GAME_WAIT_FRAMES - 1;
    LANDER.score = 900;
    hold(SDLK_LCTRL);
    game_frame();
    EXPECT_EQ(GAME_MODE, GAME_IDLE);
    game_frame();
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
    EXPECT_EQ(LANDER.score, 0);
    EXPECT_EQ(LANDER.fuel, 1000.0f);
}

// Queues a press with no release after it. Unlike hold(), this is a single event that the next
// frame takes from the queue, so nothing stays held afterwards.
void click(Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.state = SDL_PRESSED;
    event.button.x = 240;
    event.button.y = 136;
    SDL_PushEvent(&event);
}

// What a frame leaves of the game, as a line to compare.
std::string state()
{
    char line[256];
    std::snprintf(line, sizeof line, "mode %d wait %d thr %a pos %a %a vel %a %a ang %a fuel %a score %d cam %d %d %a",
                  GAME_MODE, WAIT_ELAPSED_FRAMES, THROTTLE, LANDER.pos.x, LANDER.pos.y, LANDER.vel.x, LANDER.vel.y,
                  LANDER.angle_deg, LANDER.fuel, LANDER.score, SCREEN.xscroll, SCREEN.yscroll, SCREEN.zoom);
    return line;
}

// The title says "click to start": a click or tap starts the very game that
// Left Ctrl starts, in the same frame, with the same flight after it.
TEST(GameControls, AClickOnTheTitleStartsAsLeftCtrlDoes)
{
    const struct {
        const char* name;
        Uint8 button;
    } clicks[] = {{"left button", SDL_BUTTON_LEFT}, {"middle button", SDL_BUTTON_MIDDLE},
                  {"right button", SDL_BUTTON_RIGHT}};
    // Runs the same ten attract frames from the same seed, applies the given start, and then flies
    // eight frames on Up and Left. Only `start` differs between runs, so any difference in the
    // nine returned lines comes from the way the game was started.
    auto fly = [](const std::function<void()>& start) {
        test_reset_game(19);
        play_frames(10);
        LANDER.fuel = 5.0f;
        LANDER.score = 77;
        std::vector<std::string> states;
        start();
        game_frame();
        states.push_back(state());
        // Lets go of Left Ctrl after the start frame, so that the flight that follows has the same
        // keys held in the run begun by a click.
        test_release_all_keys();
        hold(SDLK_UP);
        hold(SDLK_LEFT);
        for (int frame = 0; frame < 8; ++frame) {
            game_frame();
            states.push_back(state());
        }
        test_release_all_keys();
        return states;
    };
    const std::vector<std::string> by_ctrl = fly([] { hold(SDLK_LCTRL); });
    // Makes sure the reference run did start. If it had stayed on the title, a click that does
    // nothing would compare equal and the test would pass for the wrong reason.
    ASSERT_NE(by_ctrl[0].find("mode 1 "), std::string::npos) << by_ctrl[0];
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fly([&] { click(c.button); }), by_ctrl);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the cursor stays hidden";
    }
}

TEST(GameControls, AClickDoesNothingElsewhereNorLater)
{
    const struct {
        const char* name;
        int mode;
        Uint8 button;
    } cases[] = {
        {"play", GAME_PLAY, SDL_BUTTON_LEFT},
        {"waiting", GAME_WAIT, SDL_BUTTON_LEFT},
        {"paused", GAME_PAUSE, SDL_BUTTON_LEFT},
        {"game over", GAME_OVER, SDL_BUTTON_LEFT},
        {"the last frame of game over", GAME_OVER, SDL_BUTTON_LEFT},
        {"wheel on the title", GAME_IDLE, SDL_BUTTON_WHEELUP},
        {"wheel down on the title", GAME_IDLE, SDL_BUTTON_WHEELDOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 is the run without a click and index 1 the same run with one. The expected
        // result is simply that the two are identical, so no case needs its own list of values.
        std::vector<std::string> runs[2];
        for (int clicked = 0; clicked < 2; ++clicked) {
            test_reset_game(20);
            GAME_MODE = c.mode;
            // Set for every case so that the paused one does not depend on what an earlier test
            // left behind.
            RESUME_MODE = GAME_PLAY;
            COLLISION = c.mode == GAME_WAIT ? LEVEL_LANDED : LEVEL_IN_FLIGHT;
            // The setup is chosen by the case's name: one containing "last" begins one frame
            // before the wait ends. Its first frame then goes to the title and the other two run
            // there, which shows that a click made during game over is not saved up to start a
            // game. Renaming that case would change what it tests.
            WAIT_ELAPSED_FRAMES = std::string(c.name).find("last") != std::string::npos ? GAME_WAIT_FRAMES - 1 : 3;
            if (clicked)
                click(c.button);
            for (int frame = 0; frame < 3; ++frame) {
                game_frame();
                runs[clicked].push_back(state());
            }
        }
        EXPECT_EQ(runs[1], runs[0]);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    }
}

TEST(GameControls, KeysHaveNoEffectOutsidePlay)
{
    const struct {
        const char* name;
        int mode;
        bool ctrl;
    } cases[] = {
        {"waiting", GAME_WAIT, true},
        {"game over", GAME_OVER, true},
        {"title without left ctrl", GAME_IDLE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(18);
        GAME_MODE = c.mode;
        WAIT_ELAPSED_FRAMES = 3;
        COLLISION = c.mode == GAME_WAIT ? LEVEL_LANDED : LEVEL_IN_FLIGHT;
        // Outside play the throttle does not close step by step. Two steps down from 0.6 would
        // leave about 0.2 after the two frames, while 0 is expected.
        THROTTLE = 0.6f;
        LANDER.fuel = 500.0f;
        LANDER.score = 300;
        hold(SDLK_LEFT);
        hold(SDLK_UP);
        if (c.ctrl)
            hold(SDLK_LCTRL);
        game_frame();
        // Swaps Left for Right before the second frame. Holding both would cancel out and hide a
        // turn, so each direction gets a frame of its own.
        hold(SDLK_RIGHT);
        test_keys()[SDLK_LEFT] = 0;
        game_frame();
        EXPECT_EQ(GAME_MODE, c.mode);
        EXPECT_EQ(THROTTLE, 0.0f);
        EXPECT_EQ(LANDER.angle_deg, 90.0f);
        EXPECT_EQ(LANDER.fuel, 500.0f);
        EXPECT_EQ(LANDER.score, 300);
        if (c.mode != GAME_IDLE) {
            // Two frames on from 3. The held keys neither stop nor shorten the wait. The title
            // case is left out of this check.
            EXPECT_EQ(WAIT_ELAPSED_FRAMES, 5);
        }
    }
}

TEST(GameControls, QuitEventsStopTheLoopButTheFrameCompletes)
{
    const struct {
        const char* name;
        bool window_close;
        int mode;
    } cases[] = {
        {"return in play", false, GAME_PLAY},
        {"window close in play", true, GAME_PLAY},
        {"return while waiting", false, GAME_WAIT},
        {"window close while waiting", true, GAME_WAIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(19);
        GAME_MODE = c.mode;
        WAIT_ELAPSED_FRAMES = 2;
        COLLISION = c.mode == GAME_WAIT ? LEVEL_LANDED : LEVEL_IN_FLIGHT;
        // Held only as a probe: in play, a throttle of 0.2 afterwards shows that the input step
        // ran in the same frame as the quit.
        hold(SDLK_UP);
        if (c.window_close)
            test_push_quit();
        else
            test_push_key(SDLK_RETURN);
        const float x = LANDER.pos.x;
        // Any red pixel found after the frame must then have been drawn by that frame and not be
        // left over from an earlier one.
        test_clear_screen();

        game_frame();
        EXPECT_FALSE(RUNNING);
        if (c.mode == GAME_PLAY) {
            EXPECT_EQ(THROTTLE, 0.2f) << "input step ran";
            EXPECT_NEAR(LANDER.pos.x, x + 3.0f, 1e-3f) << "physics ran";
        } else {
            EXPECT_EQ(WAIT_ELAPSED_FRAMES, 3) << "wait counter advanced";
        }
        EXPECT_TRUE(status_text_drawn()) << "drawing ran";
    }
}

TEST(GameControls, EventsAfterAQuitInTheQueueAreStillTaken)
{
    test_reset_game(20);
    GAME_MODE = GAME_PLAY;
    // The queue holds a plain key, a quit, a second quit through Return, and another plain key. A
    // loop that stopped reading at the first quit would leave two events behind for
    // queue_is_empty() to find.
    test_push_key(SDLK_a);
    test_push_quit();
    test_push_key(SDLK_RETURN);
    test_push_key(SDLK_b);
    game_frame();
    EXPECT_FALSE(RUNNING);
    EXPECT_TRUE(queue_is_empty());
}

TEST(GameControls, KeyPressedAndReleasedBetweenFramesChangesNothing)
{
    start_play(21);
    THROTTLE = 0.6f;
    const SDLKey keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_LCTRL};
    // Only events are queued here and the key state array is left alone, so at the time of the
    // frame no key is down. The four controls follow the held state, so a press that is over
    // before the frame begins is lost.
    for (SDLKey key : keys) {
        test_push_key(key);
        SDL_Event release = {};
        release.type = SDL_KEYUP;
        release.key.type = SDL_KEYUP;
        release.key.state = SDL_RELEASED;
        release.key.keysym.sym = key;
        SDL_PushEvent(&release);
    }
    game_frame();
    EXPECT_EQ(THROTTLE, 0.6f - 0.2f) << "closing as with no key held";
    EXPECT_EQ(LANDER.angle_deg, 90.0f);
    EXPECT_TRUE(RUNNING);
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
}

TEST(GameControls, LaunchPlacesAFreshLanderAndTheZoomedOutCamera)
{
    const struct {
        // With false, the fuel, score and last landing score carry over to the next lander. With
        // true, they go back to 1000, 0 and 0. Everything else checked below is the same in both
        // cases.
        bool new_game;
        float fuel;
        int score;
        int last_landing_score;
    } cases[] = {
        {false, 321.5f, 700, 150},
        {true, 1000.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "new game " << c.new_game);
        test_reset_game(22);
        LANDER.fuel = 321.5f;
        LANDER.score = 700;
        LANDER.last_landing_score = 150;
        LANDER.pos = vec_t(555.0f, 66.0f);
        LANDER.angle_deg = 33.0f;
        LANDER.vel = vec_t(1.0f, -2.0f);
        // Spoils the rest of the lander too: it is exploding, and its points are updated after the
        // move to (555, 66). Without this, the outline checks could pass on what the launch inside
        // test_reset_game() had left.
        lander_explode(LANDER);
        lander_update_points(LANDER, 0.0f);
        SCREEN.zoom = 1.0f;
        SCREEN.xscroll = -300;
        SCREEN.yscroll = 12;

        game_launch_lander(c.new_game);

        EXPECT_EQ(LANDER.fuel, c.fuel);
        EXPECT_EQ(LANDER.score, c.score);
        EXPECT_EQ(LANDER.last_landing_score, c.last_landing_score);
        EXPECT_EQ(LANDER.pos.x, 110.0f);
        EXPECT_EQ(LANDER.pos.y, 1000.0f);
        EXPECT_EQ(LANDER.angle_deg, 90.0f);
        EXPECT_EQ(LANDER.vel.x, 90.0f);
        EXPECT_EQ(LANDER.vel.y, 0.0f);
        EXPECT_FALSE(LANDER.explode);
        EXPECT_EQ(SCREEN.zoom, 0.35f);
        EXPECT_EQ(SCREEN.xscroll, 90);
        EXPECT_EQ(SCREEN.yscroll, 1013);

        // The outline is that of a fresh lander at the launch point.
        Lander fresh;
        lander_init(fresh, 110.0f, 1000.0f, 4.0f, Color::WHITE, Color::WHITE);
        EXPECT_EQ(LANDER.box_lt.x, fresh.box_lt.x);
        EXPECT_EQ(LANDER.box_lt.y, fresh.box_lt.y);
        EXPECT_EQ(LANDER.box_rb.x, fresh.box_rb.x);
        EXPECT_EQ(LANDER.box_rb.y, fresh.box_rb.y);
        EXPECT_EQ(LANDER.flame.x, fresh.flame.x);
        EXPECT_EQ(LANDER.flame.y, fresh.flame.y);
    }
}

TEST(GameControls, NextLanderAfterTheWaitIsZoomedOutEvenIfZoomedIn)
{
    test_reset_game(23);
    GAME_MODE = GAME_WAIT;
    COLLISION = LEVEL_LANDED;
    // The single frame below ends the wait and launches the next lander. Fuel and score keep their
    // values, 250 and 450, because this launch is not a new game.
    WAIT_ELAPSED_FRAMES = GAME_WAIT_FRAMES - 1;
    LANDER.fuel = 250.0f;
    LANDER.score = 450;
    // Zoom and scroll are set away from the launch values, so the camera checks fail if the launch
    // leaves the view where it was.
    SCREEN.zoom = 1.0f;
    SCREEN.xscroll = 17;
    SCREEN.yscroll = -40;
    game_frame();
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
    EXPECT_EQ(SCREEN.zoom, 0.35f);
    EXPECT_EQ(SCREEN.xscroll, 90);
    EXPECT_EQ(SCREEN.yscroll, 1013);
    EXPECT_EQ(LANDER.fuel, 250.0f);
    EXPECT_EQ(LANDER.score, 450);
}

TEST(GameControls, NoPadUnderTheDummyDriver)
{
    EXPECT_NE(DISPLAY, nullptr);
    EXPECT_EQ(SDL_NumJoysticks(), 0);
    // With no pad open, nothing but the keys and events of these tests can hold an action.
    EXPECT_EQ(GAMEPADS.count, 0);
}

}  // namespace
