// The game shell as a whole: the settings, the state that start-up leaves, and
// the mode machine driven frame by frame through whole flights.

#include "game_fixture.h"
#include "pads.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The same numbers as lander_launch_xpos and lander_launch_ypos in FLOAT_SETTINGS, so a change to
// one needs the other. Tests compare positions with it exactly, which works because a relaunch
// sets the position outright instead of computing it.
const vec_t LAUNCH_POINT(110.0f, 1000.0f);
const Uint32 BLACK_PIXEL = 0x000000;
const Uint32 WHITE_PIXEL = 0xFFFFFF;
const Uint32 GREEN_PIXEL = 0x00FF00;

// Comparing bit patterns tells neighbouring floats apart, and 0.0 from -0.0, which a tolerance or
// a plain == would let through.
uint32_t float_bits(float value)
{
    // Copying the bytes is the defined way to read a float's representation; a pointer cast would
    // break the aliasing rules.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What start-up left behind, taken before any test touches the game.
struct StartupState {
    // Stays false if the snapshot never ran, so that the start-up test stops there instead of
    // judging the defaults below.
    bool taken = false;
    bool display_open = false;
    Game game;
    ScreenInfo screen;
    vec_t pos;
    vec_t vel;
    float angle_deg = 0.0f;
    float fuel = 0.0f;
    // The start-up test expects 0 for the score, so -1 cannot pass for a recorded value. The other
    // -1 defaults serve the same way where 0 is expected.
    int score = -1;
    int last_landing_score = -1;
    bool no_gamepads = false;
    bool running = false;
    int mode = -1;
    int collision = -1;
    float throttle = -1.0f;
    int wait_frames = -1;
};

// Written once by StartupSnapshot and only read afterwards, by the start-up test.
StartupState STARTUP;

// Registered after the fixture's environment, so it runs right after start-up.
class StartupSnapshot : public ::testing::Environment {
public:
    // Everything is copied by value, because the tests that follow overwrite these globals.
    // GoogleTest sets up its environments in the order they were registered, so the fixture's
    // start-up must be registered first.
    void SetUp() override
    {
        STARTUP.taken = true;
        STARTUP.display_open = DISPLAY != nullptr;
        STARTUP.game = GAME;
        STARTUP.screen = SCREEN;
        STARTUP.pos = LANDER.pos;
        STARTUP.vel = LANDER.vel;
        STARTUP.angle_deg = LANDER.angle_deg;
        STARTUP.fuel = LANDER.fuel;
        STARTUP.score = LANDER.score;
        STARTUP.last_landing_score = LANDER.last_landing_score;
        // Holds only on a machine where start-up finds no gamepad, so the test run must not see a
        // real one.
        STARTUP.no_gamepads = GAMEPADS.count == 0;
        STARTUP.running = RUNNING;
        STARTUP.mode = GAME_MODE;
        STARTUP.collision = COLLISION;
        STARTUP.throttle = THROTTLE;
        STARTUP.wait_frames = WAIT_ELAPSED_FRAMES;
    }
};

::testing::Environment* const STARTUP_SNAPSHOT =
    ::testing::AddGlobalTestEnvironment(new StartupSnapshot);

// The pointer to member lets one loop check the same field in different records: GAME.*member for
// the live settings, STARTUP.game.*member for the snapshot.
struct IntSetting {
    const char* name;
    int Game::*member;
    int value;
};

struct FloatSetting {
    const char* name;
    float Game::*member;
    float value;
};

// These are the values straight after game_set_defaults(). Start-up then changes one of them,
// level_map_height, from 272 to 307, and the start-up test treats that one apart.
const IntSetting INT_SETTINGS[] = {
    {"screen_width", &Game::screen_width, 480},
    {"screen_height", &Game::screen_height, 272},
    {"fps", &Game::fps, 30},
    {"level_map_width", &Game::level_map_width, 1440},
    {"level_map_height", &Game::level_map_height, 272},
    {"level_max_stars", &Game::level_max_stars, 50},
    {"level_allowed_landing_roll", &Game::level_allowed_landing_roll, 5},
    {"level_allowed_soft_landing_xspeed", &Game::level_allowed_soft_landing_xspeed, 15},
    {"level_allowed_soft_landing_yspeed", &Game::level_allowed_soft_landing_yspeed, 15},
    {"level_allowed_hard_landing_xspeed", &Game::level_allowed_hard_landing_xspeed, 25},
    {"level_allowed_hard_landing_yspeed", &Game::level_allowed_hard_landing_yspeed, 25},
    {"level_minimum_intersection_with_landing_area",
     &Game::level_minimum_intersection_with_landing_area, 85},
    {"game_scroll_ytrigger", &Game::game_scroll_ytrigger, 100},
    {"game_scroll_xtrigger", &Game::game_scroll_xtrigger, 70},
    {"game_show_debug_objects", &Game::game_show_debug_objects, 0},
    {"game_speed_limit", &Game::game_speed_limit, 400},
    {"daily_launch_step", &Game::daily_launch_step, 889},
};

// Compared bit by bit, so each literal must round to the very float the game holds. The engine
// power is written as a fraction for that reason: both numbers fit a float's 24-bit significand
// and the divisor is a power of two, so the division is exact.
const FloatSetting FLOAT_SETTINGS[] = {
    {"level_landing_size_factor", &Game::level_landing_size_factor, 4.0f},
    {"level_gravity", &Game::level_gravity, -9.8f},
    {"lander_air_friction", &Game::lander_air_friction, 0.01f},
    {"lander_engine_power", &Game::lander_engine_power, -3853517.0f / 131072.0f},
    {"lander_module_explode_xspeed", &Game::lander_module_explode_xspeed, -1.0f},
    {"lander_module_explode_yspeed", &Game::lander_module_explode_yspeed, 1.0f},
    {"lander_base_explode_xspeed", &Game::lander_base_explode_xspeed, 1.0f},
    {"lander_base_explode_yspeed", &Game::lander_base_explode_yspeed, 1.0f},
    {"lander_left_leg_explode_xspeed", &Game::lander_left_leg_explode_xspeed, -1.0f},
    {"lander_left_leg_explode_yspeed", &Game::lander_left_leg_explode_yspeed, 0.5f},
    {"lander_right_leg_explode_xspeed", &Game::lander_right_leg_explode_xspeed, 1.0f},
    {"lander_right_leg_explode_yspeed", &Game::lander_right_leg_explode_yspeed, 0.5f},
    {"lander_nozzle_explode_xspeed", &Game::lander_nozzle_explode_xspeed, -0.2f},
    {"lander_nozzle_explode_yspeed", &Game::lander_nozzle_explode_yspeed, 1.0f},
    {"lander_rot_step", &Game::lander_rot_step, 10.0f},
    {"lander_throttle_step", &Game::lander_throttle_step, 0.2f},
    {"lander_fuel_speed", &Game::lander_fuel_speed, 10.0f},
    {"lander_fuel_capacity", &Game::lander_fuel_capacity, 1000.0f},
    {"lander_launch_xpos", &Game::lander_launch_xpos, 110.0f},
    {"lander_launch_ypos", &Game::lander_launch_ypos, 1000.0f},
    {"lander_launch_xspeed", &Game::lander_launch_xspeed, 90.0f},
    {"lander_launch_yspeed", &Game::lander_launch_yspeed, 0.0f},
    {"lander_launch_angle", &Game::lander_launch_angle, 90.0f},
    {"lander_size", &Game::lander_size, 4.0f},
    {"level_builder_max_height", &Game::level_builder_max_height, 800.0f},
    {"level_builder_min_height", &Game::level_builder_min_height, 20.0f},
};

// One frame, checking what must hold after every frame.
void frame()
{
    // Tests call this instead of game_frame() so that each step also checks the shared rules. The
    // checks are EXPECTs, so a broken rule is recorded and the test goes on.
    game_frame();
    // The counter may be above zero only in the wait and the game over. Pause is left out here;
    // its own test checks the counter.
    if (GAME_MODE == GAME_IDLE || GAME_MODE == GAME_PLAY) {
        EXPECT_EQ(WAIT_ELAPSED_FRAMES, 0) << "mode " << GAME_MODE;
    }
    EXPECT_GE(THROTTLE, 0.0f);
    EXPECT_LE(THROTTLE, 1.0f);
}

// A game started from the title: Left Ctrl held for one frame, then let go.
void start_play(unsigned seed)
{
    // The reset comes first because the key only starts a game from the title. A failing ASSERT at
    // the end leaves this helper alone: the calling test runs on with the failure recorded.
    test_reset_game(seed);
    test_keys()[SDLK_LCTRL] = 1;
    frame();
    // Let go at once, so that the frames the test runs next do not have the key held.
    test_keys()[SDLK_LCTRL] = 0;
    ASSERT_EQ(GAME_MODE, GAME_PLAY);
}

float terrain_height(float x)
{
    // Probing from height zero gives the altitude over the ground, which is the ground's height
    // negated. With the ground at 200 the probe reads -200 and the result is 200.
    const vec_t probe(x, 0.0f);
    return -level_get_altitude(LEVEL, probe);
}

// Deep under the ground: the next frame's collision check sees a touch.
void bury_lander()
{
    // The box reaches only 10 units below the centre, so 100 units down puts the whole lander
    // under the surface wherever it happens to be.
    LANDER.pos.y = terrain_height(LANDER.pos.x) - 100.0f;
    // The outline is stored apart from the position; without this call the collision check would
    // still work with the points of the old place.
    lander_update_points(LANDER, 0.0f);
}

// Upright and at rest with the bottom of its box just under the flat segment,
// over its middle: the next frame judges a touchdown on it.
void put_lander_on(const Segment& segment, const vec_t& vel)
{
    // The angle is set before the points are updated, as they depend on it. A test that wants a
    // tilt must set it after this helper and update the points again.
    LANDER.angle_deg = 0.0f;
    LANDER.vel = vel;
    // The box reaches 2 * size + ceil(size / 2) = 10 units below pos.
    LANDER.pos = vec_t((segment.begin.x + segment.end.x) / 2.0f, segment.begin.y + 10.0f - 0.05f);
    // With the ground at 200 the centre is now at 209.95 and the bottom of the box at 199.95: deep
    // enough to touch, too shallow to count as buried.
    lander_update_points(LANDER, 0.0f);
}

// Returns the first flat stretch fit for landing or, with pad true, the first that also has a
// score multiplier; null if there is none. The pointer leads into LEVEL.segments, so look it up
// again after each new start of the game.
const Segment* find_segment(bool pad)
{
    for (const Segment& segment : LEVEL.segments) {
        if (!segment.horizontal() || !segment.good_for_landing)
            continue;
        if (!pad || segment.landing_score_factor > 0.0f)
            return &segment;
    }
    return nullptr;
}

// Row by row, so pixel (x, y) is at y * width + x: on a 480 wide screen (10, 2) is number 970. The
// pixel loops below rely on this layout.
std::vector<Uint32> screen_pixels()
{
    std::vector<Uint32> pixels;
    pixels.reserve(static_cast<size_t>(DISPLAY->w * DISPLAY->h));
    for (int y = 0; y < DISPLAY->h; ++y)
        for (int x = 0; x < DISPLAY->w; ++x)
            pixels.push_back(test_pixel(x, y));
    return pixels;
}

// The frame's drawing without the flip, with or without the lander.
std::vector<Uint32> render_scene(bool with_lander)
{
    // This wipes the real screen, so a frame to be compared has to be read with screen_pixels()
    // before this is called. It draws from the current game state, so no frame may run in between
    // either.
    test_clear_screen();
    game_draw_texts();
    level_draw(LEVEL, true);
    if (with_lander)
        lander_draw(LANDER, true);
    return screen_pixels();
}

// Looks at a square, not a circle: radius 14 covers 29 by 29, at most 841 pixels.
int count_white_around(const std::vector<Uint32>& pixels, int cx, int cy, int radius)
{
    int count = 0;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            // Parts of the square beyond the screen are skipped; without this an x below zero
            // would read the end of the row above.
            if (x < 0 || y < 0 || x >= GAME.screen_width || y >= GAME.screen_height)
                continue;
            if (pixels[static_cast<size_t>(y * GAME.screen_width + x)] == WHITE_PIXEL)
                ++count;
        }
    }
    return count;
}

// The size check counts 17 ints and 26 floats of four bytes, 172 in all, so a new member of Game
// fails here until it gets a row in one of the tables.
TEST(GameSettings, DefaultsFillEveryMember)
{
    test_reset_game(1);
    // Fills the record with a pattern that matches no setting, so a member that
    // game_set_defaults() skips shows up instead of keeping its earlier, correct value.
    std::memset(&GAME, 0x55, sizeof GAME);
    game_set_defaults();

    // The two tables together name every member of the record.
    EXPECT_EQ(sizeof(Game), (std::size(INT_SETTINGS) + std::size(FLOAT_SETTINGS)) * 4);
    for (const IntSetting& setting : INT_SETTINGS)
        EXPECT_EQ(GAME.*setting.member, setting.value) << setting.name;
    for (const FloatSetting& setting : FLOAT_SETTINGS)
        EXPECT_EQ(float_bits(GAME.*setting.member), float_bits(setting.value)) << setting.name;

    // The bare defaults are not the state start-up leaves, so the game is reset before the next
    // test.
    test_reset_game(1);
}

TEST(GameSettings, EnginePowerIsThreeGravitiesInSinglePrecision)
{
    test_reset_game(1);
    game_set_defaults();
    // 9.8f is 10276045 / 2^20, and three times that is 30828135 / 2^20, exactly halfway between
    // the floats 15414067 / 2^19 and 15414068 / 2^19. Rounding to even takes the second, which is
    // 3853517 / 131072.
    const float three_gravities = 3.0f * GAME.level_gravity;
    EXPECT_EQ(float_bits(GAME.lander_engine_power), float_bits(three_gravities));
    EXPECT_EQ(float_bits(GAME.lander_engine_power), float_bits(-3853517.0f / 131072.0f));
    // One step above the float nearest to -29.4, not that float itself.
    EXPECT_NE(float_bits(GAME.lander_engine_power), float_bits(-29.4f));
    // Widening a float to double loses nothing, so the literal can be compared exactly.
    EXPECT_EQ(static_cast<double>(GAME.lander_engine_power), -29.400001525878906);
    test_reset_game(1);
}

TEST(GameStartup, LeavesTheTitleWithAFreshLanderAndTheBuiltLevel)
{
    test_reset_game(1);
    ASSERT_TRUE(STARTUP.taken);
    ASSERT_TRUE(STARTUP.display_open);

    // The one setting that start-up changes, so the loop below leaves it out.
    EXPECT_EQ(STARTUP.game.level_map_height, 307);
    for (const IntSetting& setting : INT_SETTINGS) {
        if (setting.member != &Game::level_map_height) {
            EXPECT_EQ(STARTUP.game.*setting.member, setting.value) << setting.name;
        }
    }
    for (const FloatSetting& setting : FLOAT_SETTINGS)
        EXPECT_EQ(float_bits(STARTUP.game.*setting.member), float_bits(setting.value)) << setting.name;

    EXPECT_EQ(STARTUP.screen.zoom, 0.35f);
    EXPECT_EQ(STARTUP.screen.xscroll, 90);
    EXPECT_EQ(STARTUP.screen.yscroll, 1013);
    EXPECT_EQ(STARTUP.pos.x, 110.0f);
    EXPECT_EQ(STARTUP.pos.y, 1000.0f);
    EXPECT_EQ(STARTUP.vel.x, 90.0f);
    EXPECT_EQ(STARTUP.vel.y, 0.0f);
    EXPECT_EQ(STARTUP.angle_deg, 90.0f);
    EXPECT_EQ(STARTUP.fuel, 1000.0f);
    EXPECT_EQ(STARTUP.score, 0);
    EXPECT_EQ(STARTUP.last_landing_score, 0);
    EXPECT_TRUE(STARTUP.no_gamepads);
    EXPECT_TRUE(STARTUP.running);
    EXPECT_EQ(STARTUP.mode, GAME_IDLE);
    EXPECT_EQ(STARTUP.collision, LEVEL_IN_FLIGHT);
    EXPECT_EQ(STARTUP.throttle, 0.0f);
    EXPECT_EQ(STARTUP.wait_frames, 0);
}

TEST(GameModes, LeftCtrlOnTheTitleStartsAGameAndTheWaitCounterStaysZero)
{
    test_reset_game(2);
    // Values a fresh game cannot have, so that the checks after the start prove that fuel and
    // score were reset.
    LANDER.fuel = 12.0f;
    LANDER.score = 99;
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_EQ(GAME_MODE, GAME_IDLE);
    }
    test_keys()[SDLK_LCTRL] = 1;
    frame();
    test_keys()[SDLK_LCTRL] = 0;
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
    EXPECT_EQ(LANDER.fuel, 1000.0f);
    EXPECT_EQ(LANDER.score, 0);
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_EQ(GAME_MODE, GAME_PLAY);
    }
}

TEST(GameModes, CrashExplodesNextFrameAndTheNextLanderFollows105FramesLater)
{
    start_play(3);
    // Odd values for score and fuel, to show later that the next lander takes over both and is not
    // given a fresh set.
    LANDER.score = 777;
    LANDER.fuel = 640.5f;
    bury_lander();

    frame();  // E
    ASSERT_EQ(GAME_MODE, GAME_WAIT);
    ASSERT_EQ(COLLISION, LEVEL_CRASHED);
    EXPECT_FALSE(LANDER.explode) << "the crash frame draws the intact lander";
    EXPECT_EQ(WAIT_ELAPSED_FRAMES, 0);
    EXPECT_TRUE(ZOOM_FIRST_TIME_FLAG) << "the touch under the ground zooms in";
    // Taken after the crash frame, which still moves the camera; from here to the relaunch it must
    // not change.
    const ScreenInfo camera = SCREEN;
    const vec_t crash_pos = LANDER.pos;

    frame();  // E+1
    EXPECT_TRUE(LANDER.explode);
    EXPECT_FALSE(ZOOM_FIRST_TIME_FLAG);
    EXPECT_EQ(GAME_MODE, GAME_WAIT);
    EXPECT_EQ(WAIT_ELAPSED_FRAMES, 1);
    // The pieces drift from the first exploded frame on.
    EXPECT_EQ(LANDER.pos.x, crash_pos.x - 1.0f);
    // The steps of -1 and +1 are the values of lander_module_explode_xspeed and
    // lander_module_explode_yspeed, applied once per frame.
    EXPECT_EQ(LANDER.pos.y, crash_pos.y + 1.0f);

    // The touchdown frame E leaves the counter at 0 and frame E+k leaves it at k, so 104 is the
    // last value seen. The 105th frame ends the wait: 3.5 seconds at 30 frames per second.
    for (int k = 2; k <= 104; ++k) {
        frame();
        ASSERT_EQ(GAME_MODE, GAME_WAIT) << "frame E+" << k;
        EXPECT_EQ(WAIT_ELAPSED_FRAMES, k);
        EXPECT_EQ(COLLISION, LEVEL_CRASHED);
        EXPECT_EQ(SCREEN.xscroll, camera.xscroll);
        EXPECT_EQ(SCREEN.yscroll, camera.yscroll);
        EXPECT_EQ(SCREEN.zoom, camera.zoom);
    }

    // This frame only places the new lander. The position is still exactly the launch point
    // although the speed is 90, so the flight itself begins one frame later.
    frame();  // E+105
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
    EXPECT_EQ(WAIT_ELAPSED_FRAMES, 0);
    EXPECT_EQ(LANDER.pos.x, LAUNCH_POINT.x);
    EXPECT_EQ(LANDER.pos.y, LAUNCH_POINT.y);
    EXPECT_EQ(LANDER.vel.x, 90.0f);
    EXPECT_EQ(LANDER.vel.y, 0.0f);
    EXPECT_EQ(LANDER.angle_deg, 90.0f);
    EXPECT_FALSE(LANDER.explode);
    EXPECT_EQ(LANDER.fuel, 640.5f);
    EXPECT_EQ(LANDER.score, 777);
    EXPECT_EQ(SCREEN.zoom, 0.35f);
    EXPECT_EQ(SCREEN.xscroll, 90);
    EXPECT_EQ(SCREEN.yscroll, 1013);

    // One frame more shows that the old crash is not judged again for the new lander.
    frame();
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
    EXPECT_EQ(COLLISION, LEVEL_IN_FLIGHT);
}

TEST(GameModes, LandedLanderStaysPutThroughTheWait)
{
    start_play(4);
    const Segment* flat = find_segment(false);
    ASSERT_NE(flat, nullptr);
    put_lander_on(*flat, vec_t(0.0f, 0.0f));

    frame();  // E
    ASSERT_EQ(GAME_MODE, GAME_WAIT);
    ASSERT_EQ(COLLISION, LEVEL_LANDED);
    const vec_t landed_at = LANDER.pos;
    // The box is watched as well as the position, since it is stored separately and could sink
    // while the position stays.
    const vec_t box_lb = LANDER.box_lb;
    for (int k = 1; k <= 104; ++k) {
        frame();
        ASSERT_EQ(GAME_MODE, GAME_WAIT) << "frame E+" << k;
        EXPECT_EQ(WAIT_ELAPSED_FRAMES, k);
        EXPECT_FALSE(LANDER.explode);
        EXPECT_EQ(LANDER.pos.x, landed_at.x);
        EXPECT_EQ(LANDER.pos.y, landed_at.y);
        EXPECT_EQ(LANDER.box_lb.y, box_lb.y);
    }
    frame();
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
    EXPECT_EQ(LANDER.pos.x, LAUNCH_POINT.x);
    EXPECT_EQ(LANDER.pos.y, LAUNCH_POINT.y);
}

// The limit lies exactly at zero: the smallest remainder, here 0.001, still buys another lander.
TEST(GameModes, FuelDecidesBetweenTheNextLanderAndTheEndOfTheGame)
{
    const struct {
        float fuel;
        int mode_after_wait;
    } cases[] = {
        {0.0f, GAME_OVER},
        {0.001f, GAME_PLAY},
        {1000.0f, GAME_PLAY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fuel);
        start_play(5);
        const Segment* flat = find_segment(false);
        ASSERT_NE(flat, nullptr);
        // Set after start_play(), because starting a game fills the tank.
        LANDER.fuel = c.fuel;
        put_lander_on(*flat, vec_t(0.0f, 0.0f));
        frame();
        ASSERT_EQ(COLLISION, LEVEL_LANDED);
        for (int k = 1; k <= 104; ++k)
            frame();
        EXPECT_EQ(GAME_MODE, GAME_WAIT);
        frame();
        EXPECT_EQ(GAME_MODE, c.mode_after_wait);
        EXPECT_EQ(WAIT_ELAPSED_FRAMES, 0);
        EXPECT_EQ(LANDER.fuel, c.fuel);
    }
}

TEST(GameModes, GameOverHidesTheLanderFor105FramesThenStartsAFreshTitle)
{
    start_play(6);
    const Segment* flat = find_segment(false);
    ASSERT_NE(flat, nullptr);
    // An empty tank is what sends the wait into the game over instead of the next flight.
    LANDER.fuel = 0.0f;
    LANDER.score = 500;
    put_lander_on(*flat, vec_t(0.0f, 0.0f));

    frame();  // E
    ASSERT_EQ(COLLISION, LEVEL_LANDED);
    // The landing is credited in the touchdown frame, so this is already the final total that the
    // game over must keep.
    const int total = LANDER.score;
    EXPECT_GT(total, 500);
    for (int k = 1; k <= 104; ++k)
        frame();
    ASSERT_EQ(GAME_MODE, GAME_WAIT);

    frame();  // E+105 enters GAME_OVER
    ASSERT_EQ(GAME_MODE, GAME_OVER);
    EXPECT_EQ(WAIT_ELAPSED_FRAMES, 0);

    // Where the lander stands, nothing but the level and the texts is drawn.
    const int sx = static_cast<int>(level_map_to_screen_x(LANDER.pos.x));
    const int sy = static_cast<int>(level_map_to_screen_y(LANDER.pos.y));
    // Read before the two render_scene() calls below, which draw over it.
    const std::vector<Uint32> shown = screen_pixels();
    const std::vector<Uint32> without_lander = render_scene(false);
    const std::vector<Uint32> with_lander = render_scene(true);
    EXPECT_TRUE(shown == without_lander) << "the game-over frame differs from level and texts";
    EXPECT_EQ(count_white_around(shown, sx, sy, 14), count_white_around(without_lander, sx, sy, 14));
    // The counter-check: if the lander stood off the screen or behind something, the equal counts
    // above would prove nothing.
    EXPECT_GT(count_white_around(with_lander, sx, sy, 14),
              count_white_around(without_lander, sx, sy, 14))
        << "the lander at (" << sx << ", " << sy << ") should have been visible if drawn";

    for (int k = 1; k <= 104; ++k) {
        frame();
        ASSERT_EQ(GAME_MODE, GAME_OVER) << "frame " << k << " of the game over";
        EXPECT_EQ(WAIT_ELAPSED_FRAMES, k);
        EXPECT_EQ(LANDER.score, total);
    }
    EXPECT_EQ(count_white_around(screen_pixels(), sx, sy, 14),
              count_white_around(without_lander, sx, sy, 14));

    // Unlike the relaunch after a landing, the return to the title also resets fuel and score.
    frame();
    EXPECT_EQ(GAME_MODE, GAME_IDLE);
    EXPECT_EQ(WAIT_ELAPSED_FRAMES, 0);
    EXPECT_EQ(LANDER.fuel, 1000.0f);
    EXPECT_EQ(LANDER.score, 0);
    EXPECT_EQ(LANDER.last_landing_score, 0);
    EXPECT_EQ(LANDER.pos.x, LAUNCH_POINT.x);
    EXPECT_EQ(LANDER.pos.y, LAUNCH_POINT.y);
    EXPECT_EQ(SCREEN.zoom, 0.35f);

    frame();
    EXPECT_EQ(GAME_MODE, GAME_IDLE);
}

TEST(GameModes, AttractTouchdownRelaunchesInTheSameFrameKeepingFuelAndScore)
{
    test_reset_game(7);
    // None of these is a starting value, so the checks below tell a mere relaunch from a full
    // reset.
    LANDER.fuel = 321.0f;
    LANDER.score = 55;
    LANDER.last_landing_score = 11;
    bury_lander();

    frame();
    EXPECT_EQ(GAME_MODE, GAME_IDLE);
    EXPECT_EQ(COLLISION, LEVEL_IN_FLIGHT);
    EXPECT_EQ(WAIT_ELAPSED_FRAMES, 0);
    EXPECT_EQ(LANDER.pos.x, LAUNCH_POINT.x);
    EXPECT_EQ(LANDER.pos.y, LAUNCH_POINT.y);
    EXPECT_EQ(LANDER.vel.x, 90.0f);
    EXPECT_FALSE(LANDER.explode);
    EXPECT_EQ(LANDER.fuel, 321.0f);
    EXPECT_EQ(LANDER.score, 55);
    EXPECT_EQ(LANDER.last_landing_score, 11);
    EXPECT_EQ(SCREEN.zoom, 0.35f);
}

TEST(GameModes, AttractFlightFallsAndRelaunchesWithoutEverWaiting)
{
    test_reset_game(8);
    int relaunches = 0;
    // 1800 frames are a minute of game time, a limit that keeps the loop finite if the lander
    // never comes down.
    for (int i = 0; i < 1800 && relaunches < 2; ++i) {
        frame();
        ASSERT_EQ(GAME_MODE, GAME_IDLE) << "frame " << i;
        EXPECT_EQ(COLLISION, LEVEL_IN_FLIGHT);
        EXPECT_EQ(THROTTLE, 0.0f);
        EXPECT_EQ(LANDER.fuel, 1000.0f) << "no throttle, no fuel burnt";
        // A frame of flight moves the lander away from the launch point, so finding it exactly
        // there means that it was relaunched in this frame.
        if (LANDER.pos.x == LAUNCH_POINT.x && LANDER.pos.y == LAUNCH_POINT.y)
            ++relaunches;
    }
    EXPECT_EQ(relaunches, 2);
}

TEST(GameModes, PauseFreezesTheGameAndIgnoresTheKeys)
{
    start_play(9);
    for (int i = 0; i < 3; ++i)
        frame();
    // The mode is set directly, after a few frames of flight, so that the lander is moving and a
    // pause that failed to hold it would show.
    GAME_MODE = GAME_PAUSE;
    const vec_t pos = LANDER.pos;
    const vec_t vel = LANDER.vel;
    const float angle = LANDER.angle_deg;
    const float fuel = LANDER.fuel;
    const ScreenInfo camera = SCREEN;
    test_keys()[SDLK_LEFT] = 1;
    test_keys()[SDLK_UP] = 1;
    test_keys()[SDLK_LCTRL] = 1;
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_EQ(GAME_MODE, GAME_PAUSE);
        EXPECT_EQ(WAIT_ELAPSED_FRAMES, 0);
        // In flight the held Up key would open the throttle, so zero shows that the keys are not
        // being read.
        EXPECT_EQ(THROTTLE, 0.0f);
    }
    test_release_all_keys();
    EXPECT_EQ(LANDER.pos.x, pos.x);
    EXPECT_EQ(LANDER.pos.y, pos.y);
    EXPECT_EQ(LANDER.vel.x, vel.x);
    EXPECT_EQ(LANDER.vel.y, vel.y);
    EXPECT_EQ(LANDER.angle_deg, angle);
    EXPECT_EQ(LANDER.fuel, fuel);
    EXPECT_EQ(SCREEN.xscroll, camera.xscroll);
    EXPECT_EQ(SCREEN.yscroll, camera.yscroll);
    EXPECT_EQ(SCREEN.zoom, camera.zoom);
}

TEST(GameModes, TouchdownOnAPadCreditsTheScoreOfItsWidthAndMultiplier)
{
    // The speeds and tilts sit between the limits in the settings: soft up to 15, hard up to 25,
    // tilt up to 5 degrees. So -20 is a hard landing, -30 a crash, and 4 degrees passes where 10
    // does not.
    const struct {
        const char* name;
        float angle_deg;
        vec_t vel;
        int collision;
        int divisor;  // 0: nothing credited
    } cases[] = {
        {"soft", 0.0f, vec_t(0.0f, 0.0f), LEVEL_LANDED, 1},
        {"soft, slightly tilted", 4.0f, vec_t(3.0f, -5.0f), LEVEL_LANDED, 1},
        {"hard", 0.0f, vec_t(0.0f, -20.0f), LEVEL_LANDED_HARD, 2},
        {"too fast", 0.0f, vec_t(0.0f, -30.0f), LEVEL_CRASHED, 0},
        {"tilted", 10.0f, vec_t(0.0f, 0.0f), LEVEL_CRASHED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Segment* pad = nullptr;
        // Not every level has a pad with a multiplier, so seeds are tried until one does. The loop
        // stops at that level, which keeps the pointer valid and the game running on the terrain
        // it belongs to.
        for (unsigned seed = 10; seed < 60 && pad == nullptr; ++seed) {
            start_play(seed);
            pad = find_segment(true);
        }
        ASSERT_NE(pad, nullptr) << "no pad chosen for any seed";
        LANDER.score = 1000;
        // A value left from an earlier landing: a crash must neither overwrite nor clear it.
        LANDER.last_landing_score = 7;
        put_lander_on(*pad, c.vel);
        // put_lander_on() stands the lander upright, so the tilt has to come after it, with the
        // points updated once more.
        LANDER.angle_deg = c.angle_deg;
        lander_update_points(LANDER, 0.0f);

        frame();
        EXPECT_EQ(COLLISION, c.collision);
        EXPECT_EQ(GAME_MODE, GAME_WAIT);
        const float width = pad->width();
        // The fraction is cut off before the multiplier is added. For size 4, width 30 and a
        // multiplier of 2: 800 / 30 + 100 = 126.67 becomes 126, the score is 326, and a hard
        // landing credits half, 163.
        const int base = static_cast<int>(LANDER.size * 200.0f / width + 100.0f);
        const int score = static_cast<int>(static_cast<float>(base) + pad->landing_score_factor * 100.0f);
        if (c.divisor == 0) {
            EXPECT_EQ(LANDER.score, 1000);
            EXPECT_EQ(LANDER.last_landing_score, 7);
        } else {
            EXPECT_EQ(LANDER.last_landing_score, score / c.divisor)
                << "pad width " << width << " multiplier " << pad->landing_score_factor;
            EXPECT_EQ(LANDER.score, 1000 + score / c.divisor);
        }
    }
}

TEST(GameModes, DebugObjectsDrawTheFourTriggerLinesInGreen)
{
    test_reset_game(11);
    GAME.game_show_debug_objects = 1;
    frame();
    const std::vector<Uint32> shown = screen_pixels();
    // Everything but the lines: where this is black, only the lines may show.
    const std::vector<Uint32> scene = render_scene(true);
    GAME.game_show_debug_objects = 0;

    const int W = GAME.screen_width;
    const int H = GAME.screen_height;
    // Two rows of 480 and two columns of 272, with the four crossings counted once, make 1500
    // pixels. The last check asks for more than 1304, which leaves up to 195 for things drawn over
    // the lines.
    int green_on_lines = 0;
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const size_t i = static_cast<size_t>(y * W + x);
            // Where the scene itself has drawn something, it may cover a line or be covered by it,
            // so only pixels black in the scene are judged.
            if (scene[i] != BLACK_PIXEL)
                continue;
            // The trigger distances measured from both edges: 100 and 272 - 100 = 172 down, 70 and
            // 480 - 70 = 410 across.
            const bool on_line = y == 100 || y == 172 || x == 70 || x == 410;
            const Uint32 expected = on_line ? GREEN_PIXEL : BLACK_PIXEL;
            if (shown[i] == expected) {
                green_on_lines += on_line ? 1 : 0;
            } else if (++wrong <= 10) {
                // Only the first ten wrong pixels are printed, though all are counted; a missing
                // line would otherwise flood the log.
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << shown[i]
                              << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Two full rows and two full columns, less what is drawn over them.
    EXPECT_GT(green_on_lines, 2 * W + 2 * H - 200);
}

TEST(GameModes, FrameShowsTextsLevelAndLanderWithoutDebugLinesByDefault)
{
    test_reset_game(12);
    frame();
    const std::vector<Uint32> shown = screen_pixels();
    // Drawn from the state the frame left, with no step in between, so the two images can be
    // compared pixel for pixel.
    const std::vector<Uint32> scene = render_scene(true);
    EXPECT_TRUE(shown == scene);
}

}  // namespace
