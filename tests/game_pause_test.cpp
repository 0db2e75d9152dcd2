// Pause: P in play and wait, a lost input focus in play and wait, nothing advancing while
// paused, the picture kept with PAUSED over it, the keys that still act, and the
// sound that stops and goes on where it was.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

void press(SDLKey key)
{
    test_push_key(key);
}

// The defaults describe a plain loss of the input focus, and a gain of 1 turns the same event into
// its return. The event is only queued here, so nothing changes until the next game_frame handles
// it.
void lose_focus(Uint8 state = SDL_APPINPUTFOCUS, Uint8 gain = 0)
{
    SDL_Event event = {};
    event.type = SDL_ACTIVEEVENT;
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    SDL_PushEvent(&event);
}

// Pixels go in row by row, so the pixel at (x, y) sits at index y * 480 + x; the picture test
// below indexes two of these vectors that way.
std::vector<Uint32> screen()
{
    std::vector<Uint32> pixels;
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 480; ++x)
            pixels.push_back(test_pixel(x, y));
    return pixels;
}

// Everything a frame could advance.
struct Frozen {
    int mode, collision, wait;
    float throttle, last_throttle, angle, fuel, light;
    vec_t pos, vel, flame, base_lt;
    ScreenInfo camera;

    // The values fill the struct by position, so their order must stay that of the field
    // declarations. Two fields of the same type swapped here would still compile and would only
    // mislabel a failure.
    static Frozen now()
    {
        return {GAME_MODE,      COLLISION,          WAIT_ELAPSED_FRAMES, THROTTLE,       LAST_THROTTLE,
                LANDER.angle_deg, LANDER.fuel,      LANDER.nav_light_wave.value(), LANDER.pos, LANDER.vel,
                LANDER.flame,   LANDER.base_lt,     SCREEN};
    }
};

// Floats are compared exactly, since a paused frame must not touch them at all and even a tiny
// step counts as a failure. The mode is compared too, so a caller that expects the change to
// GAME_PAUSE first copies the old mode into the newer snapshot.
void expect_same(const Frozen& a, const Frozen& b)
{
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.collision, b.collision);
    EXPECT_EQ(a.wait, b.wait);
    EXPECT_EQ(a.throttle, b.throttle);
    EXPECT_EQ(a.last_throttle, b.last_throttle);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.fuel, b.fuel);
    EXPECT_EQ(a.light, b.light);
    EXPECT_EQ(a.pos.x, b.pos.x);
    EXPECT_EQ(a.pos.y, b.pos.y);
    EXPECT_EQ(a.vel.x, b.vel.x);
    EXPECT_EQ(a.vel.y, b.vel.y);
    EXPECT_EQ(a.flame.x, b.flame.x);
    EXPECT_EQ(a.flame.y, b.flame.y);
    EXPECT_EQ(a.base_lt.x, b.base_lt.x) << "explosion drift";
    EXPECT_EQ(a.base_lt.y, b.base_lt.y) << "explosion drift";
    EXPECT_EQ(a.camera.xscroll, b.camera.xscroll);
    EXPECT_EQ(a.camera.yscroll, b.camera.yscroll);
    EXPECT_EQ(a.camera.zoom, b.camera.zoom);
}

// These keys are marked as held in the key state, unlike press, which queues a key event. P is
// left out because it would end the pause, and the keys stay down until test_release_all_keys.
void hold_every_key()
{
    for (SDLKey key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_LCTRL, SDLK_DOWN, SDLK_SPACE})
        test_keys()[key] = 1;
}

// A flight in play with the throttle half open and the lander turning, or a
// crash a few frames into its wait, so that physics, turning, the ramp, the
// light, the wait counter and the explosion all move from frame to frame.
void start(int mode)
{
    test_reset_game(61);
    GAME_MODE = GAME_PLAY;
    // Three frames with both keys down move the throttle and the angle away from rest, so a later
    // freeze check has something to catch.
    test_keys()[SDLK_UP] = 1;
    test_keys()[SDLK_LEFT] = 1;
    for (int frame = 0; frame < 3; ++frame)
        game_frame();
    if (mode == GAME_WAIT) {
        // The wait is entered by setting its state directly on top of the flight. The counter has
        // to start at 0 so that four frames leave it well inside the wait, and LEVEL_CRASHED is
        // what gives the explosion the callers look for.
        GAME_MODE = GAME_WAIT;
        COLLISION = LEVEL_CRASHED;
        WAIT_ELAPSED_FRAMES = 0;
        for (int frame = 0; frame < 4; ++frame)
            game_frame();
    }
    // With no key down the throttle falls again from here, which the resume check in
    // NothingAdvancesWhileEveryOtherKeyIsHeld counts on.
    test_release_all_keys();
}

TEST(GamePause, PTogglesPlayAndWaitButNotTheTitleOrGameOver)
{
    const struct {
        const char* name;
        int mode;
        bool pauses;
    } cases[] = {
        {"play", GAME_PLAY, true},
        {"wait", GAME_WAIT, true},
        {"title", GAME_IDLE, false},
        {"game over", GAME_OVER, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(62);
        GAME_MODE = c.mode;
        // A wait follows a landing or a crash, so it needs a matching collision state; the other
        // modes run with the lander in flight.
        COLLISION = c.mode == GAME_WAIT ? LEVEL_LANDED : LEVEL_IN_FLIGHT;
        press(SDLK_p);
        game_frame();
        EXPECT_EQ(GAME_MODE, c.pauses ? GAME_PAUSE : c.mode);
        press(SDLK_p);
        game_frame();
        EXPECT_EQ(GAME_MODE, c.mode) << "P again resumes";
        // Both presses are queued before one frame, and each must count: play goes to pause and
        // back to play. Folding them into a single press would leave the game paused.
        press(SDLK_p);
        press(SDLK_p);
        game_frame();
        EXPECT_EQ(GAME_MODE, c.mode) << "two presses in one frame";
    }
}

// What decides is the input focus bit within the state mask, together with a gain of 0.
// SDL_APPACTIVE | SDL_APPINPUTFOCUS therefore pauses like SDL_APPINPUTFOCUS alone, while
// SDL_APPMOUSEFOCUS by itself does not.
TEST(GamePause, LosingTheInputFocusPausesPlayAndWait)
{
    const struct {
        const char* name;
        int mode;
        Uint8 state;
        Uint8 gain;
        int after;
    } cases[] = {
        {"input focus lost in play", GAME_PLAY, SDL_APPINPUTFOCUS, 0, GAME_PAUSE},
        {"input and mouse focus lost", GAME_PLAY, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, 0, GAME_PAUSE},
        {"iconified, focus lost too", GAME_PLAY, SDL_APPACTIVE | SDL_APPINPUTFOCUS, 0, GAME_PAUSE},
        {"only the mouse left", GAME_PLAY, SDL_APPMOUSEFOCUS, 0, GAME_PLAY},
        {"focus gained", GAME_PLAY, SDL_APPINPUTFOCUS, 1, GAME_PLAY},
        {"waiting", GAME_WAIT, SDL_APPINPUTFOCUS, 0, GAME_PAUSE},
        {"waiting, focus gained", GAME_WAIT, SDL_APPINPUTFOCUS, 1, GAME_WAIT},
        {"waiting, only the mouse left", GAME_WAIT, SDL_APPMOUSEFOCUS, 0, GAME_WAIT},
        {"title", GAME_IDLE, SDL_APPINPUTFOCUS, 0, GAME_IDLE},
        {"game over", GAME_OVER, SDL_APPINPUTFOCUS, 0, GAME_OVER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(63);
        GAME_MODE = c.mode;
        COLLISION = c.mode == GAME_WAIT ? LEVEL_LANDED : LEVEL_IN_FLIGHT;
        lose_focus(c.state, c.gain);
        game_frame();
        EXPECT_EQ(GAME_MODE, c.after);
    }

    // Paused, the focus coming and going changes nothing; P resumes.
    test_reset_game(64);
    GAME_MODE = GAME_PLAY;
    lose_focus();
    game_frame();
    // A second loss must not record GAME_PAUSE as the mode to go back to, or the P below would not
    // lead to GAME_PLAY.
    lose_focus();
    lose_focus(SDL_APPINPUTFOCUS, 1);
    game_frame();
    EXPECT_EQ(GAME_MODE, GAME_PAUSE);
    press(SDLK_p);
    game_frame();
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
}

// Switching windows after a touchdown: the next lander is not launched while
// nobody is there, however long that is, and goes when P resumes the wait.
TEST(GamePause, NoLanderIsLaunchedWhileTheFocusIsAway)
{
    test_reset_game(66);
    GAME_MODE = GAME_WAIT;
    COLLISION = LEVEL_LANDED;
    // Ten frames are left of the wait. The next frame uses one, the eight after the resume bring
    // the counter to GAME_WAIT_FRAMES - 1, and the ninth launches the lander.
    WAIT_ELAPSED_FRAMES = GAME_WAIT_FRAMES - 10;
    game_frame();
    lose_focus();
    // The snapshot is taken with the focus event still in the queue, so the very frame that
    // handles it may not advance anything either.
    const Frozen before = Frozen::now();
    // Three full waits are long enough that a counter still running would have launched the lander
    // long before the end.
    for (int frame = 0; frame < 3 * GAME_WAIT_FRAMES; ++frame)
        game_frame();
    EXPECT_EQ(GAME_MODE, GAME_PAUSE);
    EXPECT_EQ(RESUME_MODE, GAME_WAIT);
    Frozen now = Frozen::now();
    // The mode is the one difference expected, so it is evened out before the comparison.
    now.mode = before.mode;
    expect_same(before, now);

    press(SDLK_p);
    // The frame that handles P already counts as a wait frame, so it is the first of these eight.
    for (int frame = 0; frame < 8; ++frame)
        game_frame();
    EXPECT_EQ(GAME_MODE, GAME_WAIT);
    game_frame();
    EXPECT_EQ(GAME_MODE, GAME_PLAY) << "launched on the wait's own last frame";
    EXPECT_EQ(LANDER.pos.x, GAME.lander_launch_xpos);
}

TEST(GamePause, NothingAdvancesWhileEveryOtherKeyIsHeld)
{
    for (int mode : {GAME_PLAY, GAME_WAIT}) {
        SCOPED_TRACE(mode == GAME_PLAY ? "play" : "wait");
        start(mode);
        // These checks make sure that something was in motion before the pause; with a lander at
        // rest the comparison below would prove nothing.
        if (mode == GAME_PLAY) {
            ASSERT_GT(THROTTLE, 0.0f);
        } else {
            ASSERT_TRUE(LANDER.explode);
        }
        press(SDLK_p);
        const Frozen before = Frozen::now();
        hold_every_key();
        // Comparing after each frame also catches a value that moves and comes back within the
        // twenty.
        for (int frame = 0; frame < 20; ++frame) {
            game_frame();
            Frozen now = Frozen::now();
            EXPECT_EQ(now.mode, GAME_PAUSE);
            now.mode = before.mode;
            expect_same(before, now);
        }
        // The keys must be up before the resume, since a held SDLK_UP would work against the
        // falling throttle expected below.
        test_release_all_keys();
        press(SDLK_p);
        game_frame();
        EXPECT_EQ(GAME_MODE, mode);
        if (mode == GAME_PLAY) {
            EXPECT_LT(THROTTLE, before.throttle) << "the ramp goes on from where it was";
        } else {
            // The resuming frame runs one ordinary wait step, so the counter is exactly one
            // further, with no jump for the twenty paused frames.
            EXPECT_EQ(WAIT_ELAPSED_FRAMES, before.wait + 1);
        }
    }
}

TEST(GamePause, ThePictureStaysWithPausedInTheMiddle)
{
    for (int mode : {GAME_PLAY, GAME_WAIT}) {
        SCOPED_TRACE(mode == GAME_PLAY ? "play" : "wait");
        start(mode);
        // The flag is on before the reference frame is drawn, so both pictures are made under the
        // same setting. It is global and is put back at the end of the loop.
        GAME.game_show_debug_objects = 1;
        game_frame();
        const std::vector<Uint32> last = screen();
        press(SDLK_p);
        game_frame();
        const std::vector<Uint32> paused = screen();
        size_t differing = 0;
        // These start values lie outside the screen on the wrong sides, so if no red pixel is
        // found, the checks on left < 224 and right >= 256 both fail.
        int left = 480, right = -1;
        for (int y = 0; y < 272; ++y) {
            for (int x = 0; x < 480; ++x) {
                const size_t i = static_cast<size_t>(y) * 480 + x;
                // The message is 8 pixels high and centred on row 136, half of 272, so it covers
                // rows 132 to 139. In these rows only red pixels are looked at and the rest is
                // left out of the count.
                if (y >= 132 && y < 140) {
                    if (paused[i] == 0xFF0000) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                    continue;
                }
                differing += paused[i] != last[i] ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0u) << "pixels outside the message's row that changed";
        // PAUSED: six characters of 8 pixels centred on 240, in red.
        EXPECT_GE(left, 216);
        // Six characters take 48 pixels, from 216 to 263. The first red pixel must fall in the
        // first cell, 216 to 223, and the last one in the sixth, 256 to 263, which leaves room for
        // blank columns inside a glyph.
        EXPECT_LT(left, 224);
        EXPECT_GE(right, 216 + 5 * 8);
        EXPECT_LT(right, 264);

        for (int frame = 0; frame < 5; ++frame)
            game_frame();
        // Drawing the message again over an already paused picture must not build up or shift
        // anything. Comparing inside EXPECT_TRUE keeps the two pixel vectors out of a failure
        // report.
        EXPECT_TRUE(screen() == paused) << "later paused frames draw the same picture";
        GAME.game_show_debug_objects = 0;
    }
}

TEST(GamePause, ReturnWindowCloseAndTheScreenshotKeyStillAct)
{
    // Screenshots go to the working directory, so the test moves to an empty one where a count of
    // .bmp files is a count of pictures.
    const std::filesystem::path home = std::filesystem::current_path();
    char dir_template[] = "/tmp/vostrel-pause-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::filesystem::current_path(dir_template);

    start(GAME_PLAY);
    press(SDLK_p);
    game_frame();
    press(SDLK_s);
    game_frame();
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        pictures += entry.path().extension() == ".bmp" ? 1 : 0;
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(GAME_MODE, GAME_PAUSE);
    EXPECT_TRUE(RUNNING);

    // The directory is left before it is deleted, so that later frames and tests do not run in one
    // that is gone.
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir_template);

    press(SDLK_RETURN);
    game_frame();
    EXPECT_FALSE(RUNNING);
    EXPECT_EQ(GAME_MODE, GAME_PAUSE);

    start(GAME_PLAY);
    press(SDLK_p);
    // P and the window close wait in the queue together, so the close must work even in the frame
    // that starts the pause.
    test_push_quit();
    game_frame();
    EXPECT_FALSE(RUNNING);
    // RUNNING is global, so it is set back for the tests that follow.
    RUNNING = true;
}

// Whether channel 1 plays, and whether it is paused, read in one go.
std::string channel()
{
    // The mixer runs on its own thread and could finish the sound between two queries; the lock
    // makes the three answers belong to the same moment.
    SDL_LockAudio();
    const bool playing = Mix_Playing(GAME_SOUND_CHANNEL) != 0;
    const bool paused = Mix_Paused(GAME_SOUND_CHANNEL) != 0;
    const bool explosion = Mix_GetChunk(GAME_SOUND_CHANNEL) == EXPLODE_SOUND;
    SDL_UnlockAudio();
    // A paused channel still counts as playing in SDL_mixer, which is how "explosion paused" can
    // come about. The chunk is used only while playing, because an idle channel can still report
    // the last one it had, and whatever is not EXPLODE_SOUND is called the engine.
    std::string state = playing ? (explosion ? "explosion" : "engine") : "idle";
    return paused ? state + " paused" : state;
}

TEST(GamePause, TheExplosionStopsAndGoesOnWhereItWas)
{
    // The explosion lasts 1.3 s; paused for longer, it must still be there.
    test_reset_game(65);
    GAME_MODE = GAME_WAIT;
    COLLISION = LEVEL_CRASHED;
    WAIT_ELAPSED_FRAMES = 0;
    game_frame();
    ASSERT_EQ(channel(), "explosion");
    press(SDLK_p);
    game_frame();
    EXPECT_EQ(channel(), "explosion paused");
    usleep(1600 * 1000);
    // This frame runs after the sleep to show that a paused frame neither ends the sound nor
    // starts it anew.
    game_frame();
    EXPECT_EQ(channel(), "explosion paused");
    press(SDLK_p);
    game_frame();
    EXPECT_EQ(channel(), "explosion") << "resumed, not started again";
    const Uint32 start = SDL_GetTicks();
    // No game frame runs in this loop, so the sound has to reach its end on its own. The limit of
    // 3 s is well above its length and only keeps a stuck channel from hanging the test.
    while (channel() != "idle" && SDL_GetTicks() - start < 3000)
        SDL_Delay(10);
    EXPECT_EQ(channel(), "idle") << "and it ends by itself";
}

TEST(GamePause, TheEngineStopsAndGoesOnWithoutAFade)
{
    start(GAME_PLAY);
    // start released every key, so the throttle is opened again to have the engine sounding before
    // the pause.
    test_keys()[SDLK_UP] = 1;
    game_frame();
    ASSERT_EQ(channel(), "engine");
    press(SDLK_p);
    game_frame();
    EXPECT_EQ(channel(), "engine paused");
    press(SDLK_p);
    game_frame();
    EXPECT_EQ(channel(), "engine");
    // A sound started anew with a fade would report MIX_FADING_IN right after the resume.
    EXPECT_EQ(Mix_FadingChannel(GAME_SOUND_CHANNEL), MIX_NO_FADING);
    test_release_all_keys();
    // The engine would otherwise go on sounding into the next test.
    Mix_HaltChannel(-1);
}

}  // namespace
