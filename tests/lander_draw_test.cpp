// The lander as the player sees it: flame, blinking lights, module size and the
// debug box, read back from the 480x272 video surface.

#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

const Uint32 BLACK_PIXEL = 0x000000;
const Uint32 RED_PIXEL = 0xFF0000;
const Uint32 GREEN_PIXEL = 0x00FF00;

// Saves what the drawing reads from the globals and puts it back afterwards.
class LanderDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_screen_ = SCREEN;
        saved_collision_ = COLLISION;
        saved_game_ = GAME;
        game_set_defaults();
        COLLISION = LEVEL_IN_FLIGHT;
        test_clear_screen();
    }

    void TearDown() override
    {
        SCREEN = saved_screen_;
        COLLISION = saved_collision_;
        GAME = saved_game_;
    }

    // An upright lander of size 4 at world (100, 200), with the camera placed so
    // that its module centre lands near the middle of the screen.
    Lander place_lander(float zoom, float throttle)
    {
        SCREEN.zoom = zoom;
        SCREEN.xscroll = static_cast<int>(240.0f / zoom - 100.0f);
        SCREEN.yscroll = static_cast<int>(136.0f / zoom - 272.0f + 200.0f);
        Lander lander;
        lander_init(lander, 100.0f, 200.0f, 4.0f, Color::WHITE, Color::WHITE);
        lander.angle_deg = 0.0f;
        lander_update_points(lander, throttle);
        return lander;
    }

    static int px(const vec_t& world) { return static_cast<int>(level_map_to_screen_x(world.x)); }
    static int py(const vec_t& world) { return static_cast<int>(level_map_to_screen_y(world.y)); }

    static Uint32 pixel_at(const vec_t& world) { return test_pixel(px(world), py(world)); }

private:
    ScreenInfo saved_screen_;
    int saved_collision_ = LEVEL_IN_FLIGHT;
    Game saved_game_;
};

// Lit pixels in the columns [x0, x1] of row y.
int lit_in_row(int y, int x0, int x1)
{
    int count = 0;
    for (int x = x0; x <= x1; ++x)
        if (test_pixel(x, y) != BLACK_PIXEL)
            ++count;
    return count;
}

TEST_F(LanderDrawTest, FlameShowsBelowTheNozzleOnlyWithThrottle)
{
    const struct {
        float throttle;
        bool flame;
    } cases[] = {{1.0f, true}, {0.6f, true}, {0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "throttle " << c.throttle);
        test_clear_screen();
        const Lander lander = place_lander(1.0f, c.throttle);
        lander_draw(lander, true);

        // Rows between the feet and the shortest flame tip hold nothing else.
        const int feet = py(lander.left_plat_beg);
        const int tip = py(lander.flame);
        const int cx = px(lander.pos);
        const int first = feet + 2;
        const int last = c.flame ? tip - 1 : feet + 40;
        ASSERT_LT(first, last);
        for (int y = first; y <= last; ++y) {
            if (c.flame) {
                // Two lines from the nozzle's lower corners, apart until near the tip.
                if (y <= tip - 4) {
                    EXPECT_GT(lit_in_row(y, cx - 8, cx - 1), 0) << "row " << y;
                    EXPECT_GT(lit_in_row(y, cx + 1, cx + 8), 0) << "row " << y;
                }
                EXPECT_GT(lit_in_row(y, cx - 8, cx + 8), 0) << "row " << y;
            } else {
                EXPECT_EQ(lit_in_row(y, cx - 8, cx + 8), 0) << "row " << y;
            }
        }
    }
}

struct LightCase {
    const char* name;
    float zoom;
    int blink_steps;  // steps of 1/30 s on the oscillator of frequency 10
    int collision;
    bool explode;
    bool red;
    bool green;
};

const LightCase LIGHT_CASES[] = {
    {"value exactly 0", 1.0f, 0, LEVEL_IN_FLIGHT, false, false, true},
    {"value positive", 1.0f, 1, LEVEL_IN_FLIGHT, false, true, false},
    {"value negative", 1.0f, 10, LEVEL_IN_FLIGHT, false, false, true},
    {"zoomed further in", 2.0f, 1, LEVEL_IN_FLIGHT, false, true, false},
    {"crashed but not yet exploded", 1.0f, 1, LEVEL_CRASHED, false, true, false},
    {"landed, value 0", 1.0f, 0, LEVEL_LANDED, false, true, true},
    {"landed, value positive", 1.0f, 1, LEVEL_LANDED, false, true, true},
    {"landed hard, value negative", 1.0f, 10, LEVEL_LANDED_HARD, false, true, true},
    {"zoomed out", 0.35f, 1, LEVEL_IN_FLIGHT, false, false, false},
    {"zoomed out, landed", 0.35f, 0, LEVEL_LANDED, false, false, false},
    {"exploded", 1.0f, 1, LEVEL_CRASHED, true, false, false},
    {"exploded, landed", 1.0f, 1, LEVEL_LANDED, true, false, false},
};

TEST_F(LanderDrawTest, NavigationLights)
{
    for (const LightCase& c : LIGHT_CASES) {
        SCOPED_TRACE(c.name);
        test_clear_screen();
        Lander lander = place_lander(c.zoom, 0.0f);
        for (int i = 0; i < c.blink_steps; ++i)
            lander.nav_light_wave.update(1.0f / 30.0f);
        lander.explode = c.explode;
        COLLISION = c.collision;
        lander_draw(lander, true);

        const Uint32 left = pixel_at(lander.left_nav_light);
        const Uint32 right = pixel_at(lander.right_nav_light);
        EXPECT_EQ(left == RED_PIXEL, c.red) << "left light pixel " << std::hex << left;
        EXPECT_EQ(right == GREEN_PIXEL, c.green) << "right light pixel " << std::hex << right;
        // The red light is the left one, the green the right one, never swapped.
        EXPECT_NE(left, GREEN_PIXEL);
        EXPECT_NE(right, RED_PIXEL);
    }
}

TEST_F(LanderDrawTest, InFlightExactlyOneLightFollowsTheBlinkSign)
{
    Lander lander = place_lander(1.0f, 0.0f);
    int red_frames = 0;
    int green_frames = 0;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        test_clear_screen();
        lander_draw(lander, true);
        const bool red = pixel_at(lander.left_nav_light) == RED_PIXEL;
        const bool green = pixel_at(lander.right_nav_light) == GREEN_PIXEL;
        EXPECT_NE(red, green);
        EXPECT_EQ(red, lander.nav_light_wave.value() > 0.0f);
        red_frames += red;
        green_frames += green;
        lander.nav_light_wave.update(1.0f / 30.0f);
    }
    EXPECT_GT(red_frames, 0);
    EXPECT_GT(green_frames, 0);
}

TEST_F(LanderDrawTest, ModuleRadiusInPixels)
{
    const struct {
        float zoom;
        int radius;
    } cases[] = {{1.0f, 6}, {0.35f, 2}, {0.99f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        test_clear_screen();
        const Lander lander = place_lander(c.zoom, 0.0f);
        // Plain circle: its top pixel lies exactly radius rows above the centre.
        lander_draw(lander, false);
        const int cx = px(lander.pos);
        const int cy = py(lander.pos);
        EXPECT_NE(test_pixel(cx, cy - c.radius), BLACK_PIXEL);
        EXPECT_EQ(test_pixel(cx, cy - c.radius - 1), BLACK_PIXEL);
        EXPECT_EQ(test_pixel(cx, cy - c.radius + 1), BLACK_PIXEL);
    }
}

TEST_F(LanderDrawTest, DebugBoxInRedOnlyWhenAskedFor)
{
    for (int debug = 0; debug <= 1; ++debug) {
        SCOPED_TRACE(testing::Message() << "debug objects " << debug);
        test_clear_screen();
        GAME.game_show_debug_objects = debug;
        const Lander lander = place_lander(1.0f, 0.0f);
        lander_draw(lander, true);
        const int cx = px(lander.pos);
        // Top edge, s above pos, inside the module circle; bottom edge between
        // the feet, where no foot plate is drawn.
        const Uint32 top = test_pixel(cx, py(lander.box_lt));
        const Uint32 bottom = test_pixel(cx, py(lander.box_lb));
        if (debug) {
            EXPECT_EQ(top, RED_PIXEL);
            EXPECT_EQ(bottom, RED_PIXEL);
        } else {
            EXPECT_EQ(top, BLACK_PIXEL);
            EXPECT_EQ(bottom, BLACK_PIXEL);
        }
    }
}

}  // namespace
