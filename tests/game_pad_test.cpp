// The game played with pads: real SDL joysticks made of ptys, driven through
// game_frame(). A pad flight starts, turns, throttles and quits exactly as the
// keys do, a pad's screenshot button saves on its press, an unplugged pad lets
// go, noise and extremes on the axes do no harm, pads and keys hold an action
// once, and the game's recorder writes a pad flight as keys that replay it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "game.h"
#include "pads.h"
#include "pty_joystick.h"
#include "replay.h"

namespace {

// The game started headless with pty pads, and shut down again.
class PadGame : public TestPads {
public:
    // The base class is built first, so the pads exist before replay_start() brings the game up
    // and looks for joysticks. The key array is fetched only after that, and the keys are cleared
    // so that the game begins with none held.
    PadGame(const std::vector<PtyJoystickShape>& shapes, unsigned seed) : TestPads(shapes)
    {
        replay_start(seed);
        keys = SDL_GetKeyState(nullptr);
        release_keys();
    }

    // This body runs before the base class is destroyed, so the game shuts down while its pads
    // still exist. Letting go of the keys keeps one held at the end of a test from reaching the
    // next game.
    ~PadGame()
    {
        game_cleanup();
        release_keys();
    }

    // Clears just the four keys that these tests hold, and leaves the rest of the array alone.
    void release_keys()
    {
        for (SDLKey key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_LCTRL})
            keys[key] = 0;
    }

    // Points into SDL's own array and is not owned. Writing 1 or 0 there holds or releases a key
    // without an event.
    Uint8* keys = nullptr;
};

// The state after a frame, as the replay dumps write it.
std::string state_line()
{
    std::string line;
    replay_state_line(line, 0);
    return line;
}

// What a player holds for some frames: letters of L, R, T(hrottle), S (the
// throttle button or Left Ctrl: start and throttle), Q (quit: both quit
// buttons, or Return).
struct Step {
    // The number of game_frame() calls for which `held` stays the same. An empty string means that
    // nothing is held.
    int frames;
    const char* held;
};

// Waits on the title, starts with S, then goes through turns, throttle and both at once, and quits
// in the last step. The second S frame already opens the throttle, since the start frame does not.
// The steps add up to 42 frames.
const Step FLIGHT[] = {
    {3, ""},  {2, "S"},  {2, ""},   {4, "L"},  {7, "T"}, {3, "RT"}, {2, ""},
    {2, "LR"}, {5, "ST"}, {8, ""},  {3, "R"},  {1, "Q"},
};

bool holds(const char* held, char action)
{
    return std::string(held).find(action) != std::string::npos;
}

// The pad records that hold `held`, from the stick or from the hat.
std::vector<js_event> pad_records(const char* held, bool hat)
{
    // One axis cannot point both ways, so left and right together are sent as 0. This matches the
    // keys, where holding both gives no turn.
    const int x = holds(held, 'L') && holds(held, 'R') ? 0 : holds(held, 'L') ? -32768 : holds(held, 'R') ? 32767 : 0;
    // Up is the negative end of the axis. Only T uses it, as S is sent as button 0.
    const int y = holds(held, 'T') ? -32768 : 0;
    // Every control is sent each time, also those at rest. A joystick keeps its last value, so
    // leaving out a released axis or button would keep it held into the next step.
    std::vector<js_event> records = {
        pty_joystick_axis(hat ? 2 : 0, x), pty_joystick_axis(hat ? 3 : 1, y),
        pty_joystick_button(0, holds(held, 'S')), pty_joystick_button(4, holds(held, 'Q')),
        pty_joystick_button(5, holds(held, 'Q'))};
    return records;
}

// Flies FLIGHT with the keys, or with a pad's stick or hat, and returns the
// state after every frame.
std::vector<std::string> fly(const char* how)
{
    // Any word other than "keys" or "hat" flies with the stick.
    const bool keyboard = std::string(how) == "keys";
    const bool hat = std::string(how) == "hat";
    // The pad is plugged in for the keyboard run as well, and the seed is the same, so the runs
    // differ only in where the input comes from.
    PadGame game({test_pad("Vostrel pad", hat)}, 41);
    EXPECT_TRUE(game.opened);
    EXPECT_EQ(GAMEPADS.count, 1);
    std::vector<std::string> states;
    for (const Step& step : FLIGHT) {
        // The frame that quits still adds its state, because RUNNING is tested before a frame and
        // not after it. A run that quits too early or too late therefore ends with a different
        // number of states.
        for (int frame = 0; frame < step.frames && RUNNING; ++frame) {
            if (keyboard) {
                game.keys[SDLK_LEFT] = holds(step.held, 'L') ? 1 : 0;
                game.keys[SDLK_RIGHT] = holds(step.held, 'R') ? 1 : 0;
                game.keys[SDLK_UP] = holds(step.held, 'T') ? 1 : 0;
                game.keys[SDLK_LCTRL] = holds(step.held, 'S') ? 1 : 0;
                // Return works as an event and not as a held key, so it is pushed once, in the
                // first frame of the step.
                if (holds(step.held, 'Q') && frame == 0) {
                    SDL_Event event = {};
                    event.type = SDL_KEYDOWN;
                    event.key.keysym.sym = SDLK_RETURN;
                    SDL_PushEvent(&event);
                }
            } else {
                pty_joystick_send(game.ptys[0], pad_records(step.held, hat));
            }
            game_frame();
            states.push_back(state_line());
        }
    }
    EXPECT_FALSE(RUNNING) << how << " quits";
    return states;
}

TEST(GamePad, APadFlightStartsTurnsThrottlesAndQuitsAsTheKeysDo)
{
    const std::vector<std::string> keys = fly("keys");
    // An empty reference run would leave nothing to compare frame by frame.
    ASSERT_FALSE(keys.empty());
    for (const char* how : {"stick", "hat"}) {
        SCOPED_TRACE(how);
        const std::vector<std::string> pad = fly(how);
        // Has to stop the test on a mismatch, as the loop below uses the same index for both
        // lists.
        ASSERT_EQ(pad.size(), keys.size());
        for (size_t frame = 0; frame < keys.size(); ++frame)
            EXPECT_EQ(pad[frame], keys[frame]) << "frame " << frame;
    }
}

TEST(GamePad, ThePadStartsTurnsTenDegreesAndRampsTheThrottle)
{
    PadGame game({test_pad("Vostrel pad", false)}, 42);
    // Sent once and not repeated: the button counts as down in all the following frames until its
    // release is sent.
    pty_joystick_send(game.ptys[0], {pty_joystick_button(0, true)});
    game_frame();
    EXPECT_EQ(GAME_MODE, GAME_PLAY) << "the throttle button starts on the title";
    EXPECT_EQ(THROTTLE, 0.0f);
    // Written as repeated float sums because the comparison is exact and the rounding must match
    // the game's. The fifth value is the full throttle and the sixth shows the clamp.
    const float expected[] = {0.2f, 0.2f + 0.2f, 0.2f + 0.2f + 0.2f, 0.2f + 0.2f + 0.2f + 0.2f, 1.0f, 1.0f};
    for (float throttle : expected) {
        game_frame();
        EXPECT_EQ(THROTTLE, throttle);
    }
    pty_joystick_send(game.ptys[0], {pty_joystick_button(0, false), pty_joystick_axis(0, 32767)});
    for (int frame = 1; frame <= 3; ++frame) {
        game_frame();
        EXPECT_NEAR(LANDER.angle_deg, 90.0f + 10.0f * frame, 1e-4f);
    }
    // Three frames with the button up take three steps off, from 1.0 to about 0.4.
    EXPECT_LT(THROTTLE, 1.0f) << "released, the throttle closes";
}

TEST(GamePad, TheScreenshotButtonSavesOnItsPressOnly)
{
    PadGame game({test_pad("Vostrel pad", false)}, 43);
    // Remembered after the game has started, as the game has to start in the directory that holds
    // data/. Only then does the test move to a scratch directory, where the pictures land.
    const std::filesystem::path home = std::filesystem::current_path();
    // A writable array and not a pointer to a literal, because mkdtemp() replaces the X letters in
    // place with the name it has chosen.
    char dir_template[] = "/tmp/vostrel-pad-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::filesystem::current_path(dir_template);
    auto pictures = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_template))
            count += entry.path().extension() == ".bmp" ? 1 : 0;
        return count;
    };

    pty_joystick_send(game.ptys[0], {pty_joystick_button(1, true)});
    game_frame();
    EXPECT_EQ(pictures(), 1);
    for (int frame = 0; frame < 5; ++frame)
        game_frame();
    EXPECT_EQ(pictures(), 1) << "held, it saves once";
    // The release needs a frame of its own. With release and press sent before the same frame, the
    // pad would be read as still down and no new press would be seen.
    pty_joystick_send(game.ptys[0], {pty_joystick_button(1, false)});
    game_frame();
    pty_joystick_send(game.ptys[0], {pty_joystick_button(1, true)});
    game_frame();
    EXPECT_EQ(pictures(), 2);
    EXPECT_TRUE(RUNNING);
    EXPECT_EQ(GAME_MODE, GAME_IDLE) << "a screenshot starts nothing";

    // Goes back before deleting, so that the process is not left in a removed directory and later
    // games start where they expect to.
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir_template);
}

TEST(GamePad, AQuitButtonAloneDoesNotQuitAndTheFrameCompletesOnTheCombination)
{
    PadGame game({test_pad("Vostrel pad", false)}, 44);
    // Each button is held alone for three frames, then released with one more frame, so that the
    // second button is not combined with the first.
    for (int button : {4, 5}) {
        pty_joystick_send(game.ptys[0], {pty_joystick_button(button, true)});
        for (int frame = 0; frame < 3; ++frame)
            game_frame();
        EXPECT_TRUE(RUNNING) << "button " << button << " alone";
        pty_joystick_send(game.ptys[0], {pty_joystick_button(button, false)});
        game_frame();
    }
    pty_joystick_send(game.ptys[0], {pty_joystick_button(4, true), pty_joystick_button(5, true)});
    const float x = LANDER.pos.x;
    game_frame();
    EXPECT_FALSE(RUNNING);
    // At 90 units per second a frame moves the lander about 3 units. 2.9 leaves room for rounding
    // but fails if the frame was cut short.
    EXPECT_GT(LANDER.pos.x, x + 2.9f) << "the attract flight still moved in that frame";
}

// Paused, the pad's quit combination still quits, as Return does.
TEST(GamePad, TheQuitCombinationEndsAPausedGame)
{
    for (int mode : {GAME_PLAY, GAME_WAIT}) {
        SCOPED_TRACE(mode == GAME_PLAY ? "paused in play" : "paused in a wait");
        PadGame game({test_pad("Vostrel pad", false)}, 49);
        GAME_MODE = mode;
        COLLISION = mode == GAME_WAIT ? LEVEL_LANDED : LEVEL_IN_FLIGHT;
        // Pauses through the P key and not by setting the mode, so the game goes through its own
        // way into the pause from both modes.
        SDL_Event p = {};
        p.type = SDL_KEYDOWN;
        p.key.keysym.sym = SDLK_p;
        SDL_PushEvent(&p);
        game_frame();
        ASSERT_EQ(GAME_MODE, GAME_PAUSE);
        pty_joystick_send(game.ptys[0], {pty_joystick_button(4, true), pty_joystick_button(5, true)});
        game_frame();
        EXPECT_FALSE(RUNNING);
        EXPECT_EQ(GAME_MODE, GAME_PAUSE) << "nothing else acted";
    }
}

TEST(GamePad, APadUnpluggedMidFlightLetsGoOfTheThrottleAndTheTurn)
{
    PadGame game({test_pad("Vostrel pad", false)}, 45);
    GAME_MODE = GAME_PLAY;
    pty_joystick_send(game.ptys[0], {pty_joystick_button(0, true), pty_joystick_axis(0, -32768)});
    // Five steps open the throttle fully and the sixth frame holds it there, so the value before
    // the unplugging is exactly 1.0.
    for (int frame = 0; frame < 6; ++frame)
        game_frame();
    ASSERT_EQ(THROTTLE, 1.0f);
    const float angle = LANDER.angle_deg;

    pty_joystick_unplug(game.ptys[0]);
    game_frame();
    // Classic SDL: the hang-up is seen and the pad closed. sdl12-compat learns of
    // removals only from udev or inotify, so there the pty keeps its last state.
    if (!pty_joystick_compat()) {
        // The first frame without the pad already behaves as if it had been released: one step
        // down and no turn.
        EXPECT_EQ(THROTTLE, 1.0f - 0.2f);
        EXPECT_EQ(LANDER.angle_deg, angle);
        EXPECT_EQ(GAMEPADS.pad[0].joystick, nullptr);
    } else {
        EXPECT_EQ(THROTTLE, 1.0f);
        EXPECT_EQ(LANDER.angle_deg, angle - 10.0f);
    }
    for (int frame = 0; frame < 30; ++frame)
        game_frame();
    EXPECT_TRUE(RUNNING);
    game.keys[SDLK_RIGHT] = 1;
    // Read after the thirty frames, since under sdl12-compat the stuck pad has kept turning the
    // lander. There its left and the key's right cancel out, so 0 is expected, while without the
    // pad the key gives the full 10 degrees.
    const float before = LANDER.angle_deg;
    game_frame();
    EXPECT_NEAR(LANDER.angle_deg, before + (pty_joystick_compat() ? 0.0f : 10.0f), 1e-3f)
        << "the keys still fly";
}

// Each of two pads is watched: whichever goes lets go, and the other stays.
TEST(GamePad, EitherOfTwoPadsUnpluggedLetsGo)
{
    if (pty_joystick_compat())
        GTEST_SKIP() << "sdl12-compat learns of removals only from udev or inotify";
    for (int gone = 0; gone < 2; ++gone) {
        SCOPED_TRACE(gone == 0 ? "the first pad unplugged" : "the second pad unplugged");
        // One pad steers by stick and the other by hat, but button 0 is the throttle on both, so
        // the same press works for either.
        PadGame game({test_pad("Vostrel pad A", false), test_pad("Vostrel pad B", true)}, 48);
        ASSERT_EQ(GAMEPADS.count, 2);
        GAME_MODE = GAME_PLAY;
        pty_joystick_send(game.ptys[gone], {pty_joystick_button(0, true)});
        for (int frame = 0; frame < 6; ++frame)
            game_frame();
        ASSERT_EQ(THROTTLE, 1.0f);
        pty_joystick_unplug(game.ptys[gone]);
        game_frame();
        EXPECT_EQ(THROTTLE, 1.0f - 0.2f);
        // The slot of the lost pad is emptied in place. The other pad keeps its index and is not
        // moved up.
        EXPECT_EQ(GAMEPADS.pad[gone].joystick, nullptr);
        EXPECT_NE(GAMEPADS.pad[1 - gone].joystick, nullptr);
    }
}

TEST(GamePad, NoisyAndExtremeAxesDoNoHarm)
{
    PadGame game({test_pad("Vostrel pad", true)}, 46);
    GAME_MODE = GAME_PLAY;
    std::srand(7);
    // Jitter inside the dead zone on every axis, many records a frame.
    for (int frame = 0; frame < 20; ++frame) {
        std::vector<js_event> noise;
        // The remainder runs from 0 to 16384, so the values cover -8192 to 8192 with both ends
        // included. Axes 0 and 1 take turns and get 60 records each per frame.
        for (int i = 0; i < 120; ++i)
            noise.push_back(pty_joystick_axis(i % 2, std::rand() % 16385 - 8192));
        pty_joystick_send(game.ptys[0], noise);
        game_frame();
    }
    // Exact equality after twenty frames: even one record taken as a push would leave the angle or
    // the throttle changed.
    EXPECT_EQ(LANDER.angle_deg, 90.0f);
    EXPECT_EQ(THROTTLE, 0.0f);

    // Extremes that swing from one end to the other between frames.
    const struct {
        int x;
        int y;
        float turn;
        bool throttle;
    } swings[] = {
        {-32768, 32767, -10.0f, false}, {32767, -32768, 10.0f, true}, {-32768, -32768, -10.0f, true},
        {32767, 32767, 10.0f, false},   {0, 0, 0.0f, false},
    };
    // The opposite extreme is made with -x - 1, which turns -32768 into 32767 and back. Plain
    // negation of -32768 would give 32768, which does not fit the 16 bits of an axis value.
    for (const auto& s : swings) {
        SCOPED_TRACE(testing::Message() << s.x << ", " << s.y);
        const float angle = LANDER.angle_deg;
        const float throttle = THROTTLE;
        // A burst of both extremes first: only the last value holds.
        pty_joystick_send(game.ptys[0], {pty_joystick_axis(0, -s.x - 1), pty_joystick_axis(1, -s.y - 1),
                                         pty_joystick_axis(0, s.x), pty_joystick_axis(1, s.y)});
        game_frame();
        EXPECT_NEAR(LANDER.angle_deg, angle + s.turn, 1e-3f);
        // True only if the throttle opened in this frame. Over the rows it goes 0, 0.2, 0.4, 0.2,
        // 0, so false covers both staying shut and closing.
        EXPECT_EQ(THROTTLE > throttle, s.throttle);
    }
    EXPECT_TRUE(RUNNING);
}

TEST(GamePad, TwoPadsAndTheKeyboardHoldEachActionOnce)
{
    PadGame game({test_pad("Vostrel pad A", false), test_pad("Vostrel pad B", true)}, 47);
    ASSERT_EQ(GAMEPADS.count, 2);
    GAME_MODE = GAME_PLAY;
    const struct {
        const char* name;
        // Records for the first pad, which uses axis 0 and button 0. Those in `b` go to the second
        // pad, which is steered by its hat on axes 2 and 3.
        std::vector<js_event> a;
        std::vector<js_event> b;
        std::vector<SDLKey> keys;
        float turn;
        float throttle;
    } cases[] = {
        {"left on both pads and the keys", {pty_joystick_axis(0, -32768)}, {pty_joystick_axis(2, -32767)},
         {SDLK_LEFT}, -10.0f, 0.0f},
        {"throttle on a pad and the keys", {pty_joystick_button(0, true)}, {pty_joystick_axis(3, -32767)},
         {SDLK_UP, SDLK_LCTRL}, 0.0f, 0.2f},
        {"left on a pad, right on the other", {pty_joystick_axis(0, -32768)}, {pty_joystick_axis(2, 32767)},
         {}, 0.0f, 0.0f},
        {"left on a pad, right on the keys", {pty_joystick_axis(0, -32768)}, {}, {SDLK_RIGHT}, 0.0f, 0.0f},
        {"right on the second pad alone", {}, {pty_joystick_axis(2, 32767)}, {}, 10.0f, 0.0f},
    };
    // Puts back every control that the cases use. A case that needs another axis or button must
    // add it here, or it stays held in the cases after it.
    const std::vector<js_event> rest_a = {pty_joystick_axis(0, 0), pty_joystick_button(0, false)};
    const std::vector<js_event> rest_b = {pty_joystick_axis(2, 0), pty_joystick_axis(3, 0)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to 0 for each case, so that 0.2 means exactly one step, even when a button, a hat
        // and two keys all ask for it.
        THROTTLE = 0.0f;
        // Rest goes out before the case's own records, because the last value sent is the one that
        // holds.
        pty_joystick_send(game.ptys[0], rest_a);
        pty_joystick_send(game.ptys[1], rest_b);
        pty_joystick_send(game.ptys[0], c.a);
        pty_joystick_send(game.ptys[1], c.b);
        game.release_keys();
        for (SDLKey key : c.keys)
            game.keys[key] = 1;
        const float angle = LANDER.angle_deg;
        game_frame();
        EXPECT_NEAR(LANDER.angle_deg, angle + c.turn, 1e-3f);
        EXPECT_EQ(THROTTLE, c.throttle);
    }
}

TEST(GamePad, TheRecorderWritesAPadFlightAsKeysThatReplayIt)
{
    Replay recorded;
    recorded.seed = 48;
    std::vector<std::string> flown;
    {
        PadGame game({test_pad("Vostrel pad", true)}, recorded.seed);
        ASSERT_EQ(GAMEPADS.count, 1);
        // The recorder writes into a local object, so the pointer is set only while the game runs
        // and cleared again before the block ends.
        RECORDING = &recorded;
        for (const Step& step : FLIGHT) {
            for (int frame = 0; frame < step.frames && RUNNING; ++frame) {
                pty_joystick_send(game.ptys[0], pad_records(step.held, true));
                game_frame();
                flown.push_back(state_line());
            }
        }
        RECORDING = nullptr;
        EXPECT_FALSE(RUNNING);
    }
    // The frames as the held letters say them: a pad start is C and U together.
    std::string letters;
    // Joins the frames into one string such as "- UC L ", with a dash where nothing is held and a
    // space after each frame. The searches below rely on that space to match the end of a frame.
    for (const ReplayFrame& frame : frames_of(recorded))
        letters += (frame.held.empty() ? "-" : frame.held) + frame.presses + " ";
    EXPECT_NE(letters.find("UC "), std::string::npos) << letters;
    EXPECT_NE(letters.find("L "), std::string::npos) << letters;
    EXPECT_NE(letters.find("RU "), std::string::npos) << letters;
    // The two quit buttons are written as one press of Q in the last frame, just as a quit from
    // the keyboard would be replayed.
    EXPECT_EQ(frames_of(recorded).back().presses, "Q");

    // Replayed with no pad at all.
    std::string all;
    const int frames = replay_run(recorded, 1, all);
    std::vector<std::string> replayed;
    // Splits the dump at its newlines and keeps each line from its first space on. The newline
    // stays in the text, as it does in the lines from state_line().
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\n', start);
        std::string line = all.substr(start, end - start + 1);
        replayed.push_back(line.substr(line.find(' ')));
        start = end + 1;
    }
    ASSERT_EQ(frames, static_cast<int>(flown.size()));
    ASSERT_EQ(replayed.size(), flown.size());
    for (size_t frame = 0; frame < flown.size(); ++frame)
        EXPECT_EQ(replayed[frame], flown[frame].substr(flown[frame].find(' '))) << "frame " << frame;
}

// A replayed frame steers alone: a pad held meanwhile turns, throttles and
// quits nothing.
TEST(GamePad, APadDoesNotSteerAReplayedFrame)
{
    PadGame game({test_pad("Vostrel pad", false)}, 50);
    GAME_MODE = GAME_PLAY;
    pty_joystick_send(game.ptys[0], {pty_joystick_axis(0, -32768), pty_joystick_button(0, true),
                                     pty_joystick_button(4, true), pty_joystick_button(5, true)});
    for (int frame = 0; frame < 3; ++frame) {
        const float angle = LANDER.angle_deg;
        // Given anew before each frame, because it steers only the one that follows. The pad's
        // left would cancel the replayed right, so a turn of the full 10 degrees shows that the
        // pad was ignored.
        replay_apply_frame({"R", ""});
        game_frame();
        EXPECT_NEAR(LANDER.angle_deg, angle + 10.0f, 1e-3f);
        EXPECT_EQ(THROTTLE, 0.0f);
        EXPECT_TRUE(RUNNING);
    }
    // No replayed frame was given this time, so the quit buttons, which have been down all along,
    // take effect at once.
    game_frame();
    EXPECT_FALSE(RUNNING) << "the pad steers again outside the replay";
}

// What the recorder writes of a pad: its screenshot button as s, and an action
// that a key and a pad hold together once.
TEST(GamePad, TheRecorderWritesTheScreenshotButtonAndEachHeldActionOnce)
{
    char dir_template[] = "/tmp/vostrel-pad-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::filesystem::path home = std::filesystem::current_path();
    Replay recorded;
    {
        PadGame game({test_pad("Vostrel pad", false)}, 49);
        // Started where data/ is; the screenshot goes to the scratch directory.
        std::filesystem::current_path(dir_template);
        RECORDING = &recorded;
        // The rows are one continuous flight and their order matters. `pad` lists only what
        // changes, so a button stays down in later rows until it is released, while the keys are
        // set afresh for each row. Button 0 alone is written as UC, but with Left Ctrl down as
        // well the action is already held and the line is just C.
        const struct {
            const char* name;
            std::vector<js_event> pad;
            std::vector<SDLKey> keys;
            const char* line;
        } cases[] = {
            {"screenshot button", {pty_joystick_button(1, true)}, {}, "- s"},
            {"button held on", {}, {}, "-"},
            {"left on key and pad", {pty_joystick_button(1, false), pty_joystick_axis(0, -32768)}, {SDLK_LEFT}, "L"},
            {"throttle on key and pad", {pty_joystick_axis(0, 0), pty_joystick_axis(1, -32768)}, {SDLK_UP}, "U"},
            {"start on Left Ctrl and the button", {pty_joystick_axis(1, 0), pty_joystick_button(0, true)},
             {SDLK_LCTRL}, "C"},
            {"the pad alone starts", {}, {}, "UC"},
            {"right on the pad, left on the keys", {pty_joystick_button(0, false), pty_joystick_axis(0, 32767)},
             {SDLK_LEFT}, "LR"},
        };
        for (const auto& c : cases) {
            pty_joystick_send(game.ptys[0], c.pad);
            game.release_keys();
            for (SDLKey key : c.keys)
                game.keys[key] = 1;
            game_frame();
            // The index below is the count less one, which on an unsigned 0 would wrap round to a
            // huge number.
            ASSERT_GT(replay_frame_count(recorded), 0u);
            const ReplayFrame frame = frame_at(recorded, replay_frame_count(recorded) - 1);
            EXPECT_EQ((frame.held.empty() ? "-" : frame.held) + (frame.presses.empty() ? "" : " " + frame.presses),
                      c.line)
                << c.name;
        }
        RECORDING = nullptr;
    }
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir_template);
    // One frame for each of the seven rows, so nothing was recorded while the game started or shut
    // down.
    EXPECT_EQ(replay_frame_count(recorded), 7u);
}

}  // namespace
