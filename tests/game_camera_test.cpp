// The camera: the zoom rule with its two altitudes and remembered offsets, and
// the scroll rule with its four strict trigger lines, at both scales.

#include <algorithm>

#include "game_fixture.h"

namespace {

// Pixels per map unit at the two scales: 100 pixels cover about 285.71 units at OUT and 100 at IN.
// The tests compare SCREEN.zoom with these by exact equality, so they must stay the very floats
// that the game sets.
const float OUT = 0.35f;
const float IN = 1.0f;

// Puts the view where a case wants it. It touches neither the remembered offsets nor
// ZOOM_FIRST_TIME_FLAG, and it must come after test_reset_game(), which starts a new game and
// would overwrite it.
void set_camera(int xscroll, int yscroll, float zoom)
{
    SCREEN.xscroll = xscroll;
    SCREEN.yscroll = yscroll;
    SCREEN.zoom = zoom;
}

// The two altitudes leave a gap so that the scale does not flicker: zooming in needs less than
// 180, zooming out needs 300 or more, and between them either scale holds. The limits differ in
// kind: exactly 180 does not switch, exactly 300 does. Zooming out also needs the flag.
TEST(GameZoom, SwitchesOnlyPastItsAltitudes)
{
    const struct {
        const char* name;
        // The literal 179.99998f rounds to about 179.999985, the nearest float below 180, so that
        // case catches a limit compared with any slack.
        float altitude;
        float zoom;
        bool flag;
        float expected_zoom;
    } cases[] = {
        {"180 stays out", 180.0f, OUT, false, OUT},
        {"179.9 zooms in", 179.9f, OUT, false, IN},
        {"just below 180 zooms in", 179.99998f, OUT, false, IN},
        {"under the ground zooms in", -3.0f, OUT, false, IN},
        {"300 zooms out", 300.0f, IN, true, OUT},
        {"299.9 stays in", 299.9f, IN, true, IN},
        {"far above zooms out", 5000.0f, IN, true, OUT},
        {"between, out stays out", 240.0f, OUT, false, OUT},
        {"between, in stays in", 240.0f, IN, true, IN},
        {"180 stays in", 180.0f, IN, true, IN},
        {"low and in stays in", 10.0f, IN, true, IN},
        {"high and out stays out", 300.0f, OUT, true, OUT},
        {"no zoom-out without the flag", 300.0f, IN, false, IN},
        {"out within epsilon counts as out", 179.0f, OUT + 1e-7f, false, IN},
        {"in within epsilon counts as in", 301.0f, IN - 1e-7f, true, OUT},
        {"another scale never switches down", 100.0f, 0.5f, true, 0.5f},
        {"another scale never switches up", 400.0f, 0.5f, true, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(21);
        LANDER.altitude = c.altitude;
        set_camera(10, 20, c.zoom);
        ZOOM_FIRST_TIME_FLAG = c.flag;
        game_handle_zoom(false);
        EXPECT_EQ(SCREEN.zoom, c.expected_zoom);
        // A call that does not switch must leave the whole view alone, offsets and flag included.
        // Where the scale did change, the offsets are new ones, and the tests below check those.
        if (SCREEN.zoom == c.zoom) {
            EXPECT_EQ(SCREEN.xscroll, 10);
            EXPECT_EQ(SCREEN.yscroll, 20);
            EXPECT_EQ(ZOOM_FIRST_TIME_FLAG, c.flag);
        }
    }
}

TEST(GameZoom, ZoomingInRemembersTheViewAndCentresTheLander)
{
    const struct {
        vec_t pos;
        int xscroll, yscroll;
        // Worked from the screen's middle, x 240 and y 136, at scale 1: xscroll = 240 - pos.x and
        // yscroll = 136 - 272 + pos.y. For (1000, 150) that is -760 and 14. For 1000.7 it is
        // -760.7, cut to -760 where rounding down would give -761; for (100.5, 100.5) it is 139.5
        // and -35.5, cut to 139 and -35.
        int expected_xscroll, expected_yscroll;
    } cases[] = {
        {vec_t(1000.0f, 150.0f), -700, 20, -760, 14},
        // Offsets are truncated toward zero, not rounded down.
        {vec_t(1000.7f, 150.9f), -700, 20, -760, 14},
        {vec_t(100.5f, 100.5f), 3, -4, 139, -35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.pos.x << ", " << c.pos.y << ")");
        test_reset_game(22);
        LANDER.pos = c.pos;
        LANDER.altitude = 100.0f;
        set_camera(c.xscroll, c.yscroll, OUT);
        // Starts false so that the check below proves that the zoom-in itself sets it; without it
        // no later zoom-out would happen.
        ZOOM_FIRST_TIME_FLAG = false;
        game_handle_zoom(false);
        EXPECT_EQ(SCREEN.zoom, IN);
        EXPECT_TRUE(ZOOM_FIRST_TIME_FLAG);
        // What is remembered is the view before the switch, not the centred one that replaces it.
        // The offsets are kept as floats, hence the casts.
        EXPECT_EQ(LAST_ZOOM_OUT_X, static_cast<float>(c.xscroll));
        EXPECT_EQ(LAST_ZOOM_OUT_Y, static_cast<float>(c.yscroll));
        EXPECT_EQ(SCREEN.xscroll, c.expected_xscroll);
        EXPECT_EQ(SCREEN.yscroll, c.expected_yscroll);
    }
}

// Runs both switches in one game with no reset between them, since the second depends on the
// offsets and the flag that the first one leaves behind.
TEST(GameZoom, ZoomingOutAfterZoomingInRestoresTheRememberedView)
{
    test_reset_game(23);
    LANDER.pos = vec_t(1000.0f, 150.0f);
    LANDER.altitude = 100.0f;
    set_camera(-700, 20, OUT);
    game_handle_zoom(false);
    ASSERT_EQ(SCREEN.zoom, IN);

    // Moved far away on purpose: a view worked out from this place would have offsets 648 and 831,
    // so getting -700 and 20 back shows that the remembered ones were used.
    LANDER.pos = vec_t(37.0f, 912.0f);
    LANDER.altitude = 300.0f;
    game_handle_zoom(false);
    EXPECT_EQ(SCREEN.zoom, OUT);
    EXPECT_EQ(SCREEN.xscroll, -700);
    EXPECT_EQ(SCREEN.yscroll, 20);
    // The flag only enables the zoom-out; zooming out leaves it set.
    EXPECT_TRUE(ZOOM_FIRST_TIME_FLAG);
    EXPECT_EQ(LAST_ZOOM_OUT_X, -700.0f);
    EXPECT_EQ(LAST_ZOOM_OUT_Y, 20.0f);
}

TEST(GameZoom, ZoomingOutWithoutARememberedOffsetPlacesTheLander)
{
    // The terrain under the lander goes on the bottom line; the lander to the middle.
    const struct {
        const char* name;
        // Zero stands for nothing remembered, and each axis is judged by itself, so one may be
        // restored while the other is worked out.
        float last_x, last_y;
        vec_t pos;
        float altitude;
        // The bottom line here is the scroll box's, row 172, not the screen's edge. For (1000,
        // 400) at altitude 300 the ground is at 100: yscroll = 172 / 0.35 - 272 + 100 = 319.43,
        // cut to 319. The middle gives xscroll = 240 / 0.35 - 1000 = -314.29, cut to -314.
        int expected_xscroll, expected_yscroll;
    } cases[] = {
        {"nothing remembered", 0.0f, 0.0f, vec_t(1000.0f, 400.0f), 300.0f, -314, 319},
        {"only x remembered", -700.0f, 0.0f, vec_t(1000.0f, 400.0f), 300.0f, -700, 319},
        {"only y remembered", 0.0f, 20.0f, vec_t(1000.0f, 400.0f), 300.0f, -314, 20},
        {"a tiny y counts as none", 0.0f, 1e-8f, vec_t(1000.0f, 400.0f), 300.0f, -314, 319},
        {"lander left of the middle", 0.0f, 0.0f, vec_t(100.0f, 1000.0f), 350.0f, 585, 869},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(24);
        LAST_ZOOM_OUT_X = c.last_x;
        LAST_ZOOM_OUT_Y = c.last_y;
        ZOOM_FIRST_TIME_FLAG = true;
        LANDER.pos = c.pos;
        LANDER.altitude = c.altitude;
        // Offsets that no case expects, so a view left unchanged cannot pass for a computed one.
        set_camera(5, 6, IN);
        game_handle_zoom(false);
        EXPECT_EQ(SCREEN.zoom, OUT);
        EXPECT_EQ(SCREEN.xscroll, c.expected_xscroll);
        EXPECT_EQ(SCREEN.yscroll, c.expected_yscroll);
    }
}

// Passing true sets the scale whatever the altitude and does nothing else: the view is neither
// restored nor placed, and what was remembered stays for a later zoom-out.
TEST(GameZoom, ForcedZoomOutOnlySetsTheScale)
{
    const struct {
        const char* name;
        float zoom;
        float altitude;
    } cases[] = {
        {"from in, low", IN, 50.0f},
        {"from in, high", IN, 500.0f},
        {"from out, low", OUT, 50.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(25);
        // The remembered offsets differ from the current 123 and -45, so restoring them by
        // mistake, or saving the current ones over them, would show.
        LAST_ZOOM_OUT_X = 12.0f;
        LAST_ZOOM_OUT_Y = 34.0f;
        ZOOM_FIRST_TIME_FLAG = true;
        LANDER.altitude = c.altitude;
        set_camera(123, -45, c.zoom);
        game_handle_zoom(true);
        EXPECT_EQ(SCREEN.zoom, OUT);
        EXPECT_EQ(SCREEN.xscroll, 123);
        EXPECT_EQ(SCREEN.yscroll, -45);
        EXPECT_EQ(LAST_ZOOM_OUT_X, 12.0f);
        EXPECT_EQ(LAST_ZOOM_OUT_Y, 34.0f);
        EXPECT_TRUE(ZOOM_FIRST_TIME_FLAG);
    }
}

// An axis scrolls only when the lander is strictly past a line and still moving outward; the
// offset then puts it back on that line, cut toward zero. For example, x 361.5 with xscroll 50
// shows at 411.5, past 410, and 410 - 361.5 = 48.5 becomes 48. Zoomed out, y 1000.5 with yscroll
// 1013 shows at 99.575, above 100, and 100 / 0.35 - 272 + 1000.5 = 1014.21 becomes 1014. Each axis
// is decided alone, so past a corner both move.
TEST(GameScrolling, FollowsTheLanderOutOfTheBoxOnly)
{
    // Screen positions: x = (pos.x + xscroll) * zoom, y = (272 - pos.y + yscroll) * zoom.
    const struct {
        const char* name;
        float zoom;
        int xscroll, yscroll;
        vec_t pos, vel;
        int expected_xscroll, expected_yscroll;
    } cases[] = {
        // Zoomed in: the lines are at x 70 and 410, y 100 and 172 in units too.
        {"above the top, rising", IN, 0, 0, vec_t(240.0f, 182.0f), vec_t(0.0f, 5.0f), 0, 10},
        {"above the top, falling", IN, 0, 0, vec_t(240.0f, 182.0f), vec_t(0.0f, -5.0f), 0, 0},
        {"above the top, level", IN, 0, 0, vec_t(240.0f, 182.0f), vec_t(0.0f, 0.0f), 0, 0},
        {"above the top, rising, fraction", IN, 0, -50, vec_t(240.0f, 132.5f), vec_t(0.0f, 5.0f), 0,
         -39},
        {"on the top line, rising", IN, 0, 0, vec_t(240.0f, 172.0f), vec_t(0.0f, 5.0f), 0, 0},
        {"below the bottom, falling", IN, 0, 0, vec_t(240.0f, 92.0f), vec_t(0.0f, -5.0f), 0, -8},
        {"below the bottom, rising", IN, 0, 0, vec_t(240.0f, 92.0f), vec_t(0.0f, 5.0f), 0, 0},
        {"on the bottom line, falling", IN, 0, 0, vec_t(240.0f, 100.0f), vec_t(0.0f, -5.0f), 0, 0},
        {"below the bottom, level", IN, 0, 0, vec_t(240.0f, 92.0f), vec_t(0.0f, 0.0f), 0, 0},
        {"right of the right, moving right", IN, 50, 0, vec_t(361.5f, 136.0f), vec_t(5.0f, 0.0f), 48,
         0},
        {"right of the right, negative offset", IN, -1000, 0, vec_t(1411.5f, 136.0f),
         vec_t(5.0f, 0.0f), -1001, 0},
        {"right of the right, moving left", IN, 50, 0, vec_t(361.5f, 136.0f), vec_t(-5.0f, 0.0f), 50,
         0},
        {"on the right line, moving right", IN, 0, 0, vec_t(410.0f, 136.0f), vec_t(5.0f, 0.0f), 0, 0},
        {"right of the right, not moving", IN, 50, 0, vec_t(361.5f, 136.0f), vec_t(0.0f, 0.0f), 50, 0},
        {"left of the left, moving left", IN, -301, 0, vec_t(370.5f, 136.0f), vec_t(-5.0f, 0.0f), -300,
         0},
        {"left of the left, moving right", IN, -301, 0, vec_t(370.5f, 136.0f), vec_t(5.0f, 0.0f), -301,
         0},
        {"on the left line, moving left", IN, 0, 0, vec_t(70.0f, 136.0f), vec_t(-5.0f, 0.0f), 0, 0},
        {"left of the left, not moving", IN, -301, 0, vec_t(370.5f, 136.0f), vec_t(0.0f, 0.0f), -301,
         0},
        {"inside the box", IN, 0, 0, vec_t(240.0f, 136.0f), vec_t(-300.0f, 300.0f), 0, 0},
        {"past a corner, both axes", IN, 0, 0, vec_t(420.0f, 182.0f), vec_t(5.0f, 5.0f), -10, 10},
        // Zoomed out the lines lie 1 / 0.35 times as far in units.
        {"out, above the top, rising", OUT, 90, 1013, vec_t(110.0f, 1000.5f), vec_t(0.0f, 1.0f), 90,
         1014},
        {"out, above the top, falling", OUT, 90, 1013, vec_t(110.0f, 1000.5f), vec_t(0.0f, -1.0f), 90,
         1013},
        {"out, below the bottom, falling", OUT, 0, 320, vec_t(300.0f, 100.0f), vec_t(0.0f, -1.0f), 0,
         319},
        {"out, right of the right, moving right", OUT, 172, 1013, vec_t(1000.0f, 1100.0f),
         vec_t(1.0f, 0.0f), 171, 1013},
        // (916 + 255.428635) * 0.35 is exactly 410 in floats, yet 410 / 0.35 - 255.428635
        // truncates to 915: only the strict test keeps the offset.
        {"out, exactly on the right line", OUT, 916, 1100, vec_t(255.428635f, 1000.0f),
         vec_t(1.0f, 0.0f), 916, 1100},
        {"out, left of the left, moving left", OUT, -301, 1013, vec_t(500.5f, 1100.0f),
         vec_t(-1.0f, 0.0f), -300, 1013},
    };
    test_reset_game(26);
    set_camera(916, 1100, OUT);
    // The case exactly on the right line means something only if the game's own mapping gives 410
    // to the last bit; this stops the test if the float arithmetic ever differs.
    ASSERT_EQ(level_map_to_screen_x(255.428635f), 410.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(26);
        set_camera(c.xscroll, c.yscroll, c.zoom);
        LANDER.pos = c.pos;
        LANDER.vel = c.vel;
        game_handle_scrolling();
        EXPECT_EQ(SCREEN.xscroll, c.expected_xscroll);
        EXPECT_EQ(SCREEN.yscroll, c.expected_yscroll);
        EXPECT_EQ(SCREEN.zoom, c.zoom);
    }
}

TEST(GameScrolling, ZoomedOutTopLineIsComputedInSinglePrecision)
{
    // One reset serves all the heights, because each pass sets position, velocity and camera
    // again.
    test_reset_game(27);
    // The offset that puts height y on the top line is y minus this value: 1000.5 + 13.714 =
    // 1014.214, cut to 1014. Both steps are done in floats, in this order, because a different
    // rounding near a whole number could change the truncated result.
    const float top_trigger_units = 272.0f - 100.0f / 0.35f;
    EXPECT_NEAR(top_trigger_units, -13.714f, 1e-3f);

    for (float y : {1000.5f, 2000.3f, 1500.0f, 987.6f}) {
        SCOPED_TRACE(y);
        LANDER.pos = vec_t(110.0f, y);
        LANDER.vel = vec_t(0.0f, 2.0f);
        // Just above the top line.
        set_camera(90, static_cast<int>(y) + 10, OUT);
        // The starting offset, the whole part of y plus 10, puts the lander between 281 and 282
        // units down, about 98.4 to 98.7 pixels. Without this check a pass that never crossed the
        // line would prove nothing about the scroll.
        ASSERT_LT(level_map_to_screen_y(LANDER.pos.y), 100.0f);
        game_handle_scrolling();
        EXPECT_EQ(SCREEN.yscroll, static_cast<int>(y - top_trigger_units));
        // Back on the line, up to the truncation of the offset.
        EXPECT_NEAR(level_map_to_screen_y(LANDER.pos.y), 100.0f, 0.35f);
    }
}

// Every case here would scroll for a whole lander: the first and third repeat cases of the table
// above that move the view, and the second is past both the left and the bottom line, moving
// outward. The explode flag is thus the only thing holding the camera still.
TEST(GameScrolling, AnExplodedLanderIsNotFollowed)
{
    const struct {
        float zoom;
        int xscroll, yscroll;
        vec_t pos, vel;
    } cases[] = {
        {IN, 0, 0, vec_t(420.0f, 182.0f), vec_t(5.0f, 5.0f)},
        {IN, 0, 0, vec_t(20.0f, 50.0f), vec_t(-5.0f, -5.0f)},
        {OUT, 90, 1013, vec_t(110.0f, 1000.5f), vec_t(0.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        test_reset_game(28);
        set_camera(c.xscroll, c.yscroll, c.zoom);
        LANDER.pos = c.pos;
        LANDER.vel = c.vel;
        LANDER.explode = true;
        game_handle_scrolling();
        EXPECT_EQ(SCREEN.xscroll, c.xscroll);
        EXPECT_EQ(SCREEN.yscroll, c.yscroll);
        // Cleared by hand because no reset follows the last case, and the flag would otherwise
        // outlast this test.
        LANDER.explode = false;
    }
}

// A lander launched anywhere along the wrapping terrain (a day's game starts
// at the day's place): the camera puts it at the top-left corner of the scroll
// box, and each column of the picture shows the terrain under it, across the
// seam too.
TEST(GameLaunch, ThePictureAtLaunchIsRightAnywhereAlongTheTerrain)
{
    for (float x : {0.0f, 1.0f, 110.0f, 223.0f, 719.0f, 1112.0f, 1300.0f, 1439.0f}) {
        SCOPED_TRACE(testing::Message() << "launched at " << x);
        test_reset_game(6);
        // Set between the reset, which would undo it, and the launch, which reads it. The drawing
        // then fills the surface that test_pixel() looks at.
        GAME.lander_launch_xpos = x;
        game_launch_lander(true);
        game_draw();
        // The column can be exact because 70 pixels are a whole number of units at either scale,
        // 200 or 70. The row gets some slack because 100 pixels are 285.71 units zoomed out, which
        // a whole offset cannot meet.
        EXPECT_EQ(level_map_to_screen_x(LANDER.pos.x), 70.0f);
        EXPECT_NEAR(level_map_to_screen_y(LANDER.pos.y), 100.0f, 0.5f);
        bool lander_drawn = false;
        for (int y = 95; y <= 105; ++y) {
            for (int column = 65; column <= 75; ++column)
                lander_drawn = lander_drawn || test_pixel(column, y) != 0;
        }
        EXPECT_TRUE(lander_drawn);

        // A steep slope crosses a column over many rows: any row between the
        // terrain's heights at the column's neighbours may be the lit one.
        auto screen_y = [](float column) {
            // Undoes the screen mapping x = (world + xscroll) * zoom. The result is not wrapped,
            // so near the seam it may lie outside the terrain, and level_get_altitude() has to
            // cope with that.
            const float world = column / SCREEN.zoom - static_cast<float>(SCREEN.xscroll);
            // The altitude of a point at height 0 is minus the height of the ground below it, so
            // negating it gives the ground's own height to map to a row.
            return level_map_to_screen_y(-level_get_altitude(LEVEL, vec_t(world, 0.0f)));
        };
        // Counts the columns really examined, so that a picture with its terrain out of sight
        // fails instead of passing with every column skipped.
        int seen = 0;
        // Starts at 1 and stops one short of the edge so that both neighbours are on the screen;
        // every second column is enough.
        for (int column = 1; column + 1 < GAME.screen_width; column += 2) {
            const float here = screen_y(static_cast<float>(column));
            const float left = screen_y(static_cast<float>(column - 1));
            const float right = screen_y(static_cast<float>(column + 1));
            // Rows grow downward, so the smallest is the highest point; two rows of margin on each
            // side allow for rounding in the drawing.
            const int top = static_cast<int>(std::min({here, left, right})) - 2;
            const int bottom = static_cast<int>(std::max({here, left, right})) + 2;
            // Skips columns whose terrain is off the screen or within about two rows of its edge,
            // where the line may be cut off.
            if (here < 2.0f || here > static_cast<float>(GAME.screen_height - 3))
                continue;
            ++seen;
            bool lit = false;
            // Clamped to the screen because test_pixel() reads the surface's memory without
            // checking its coordinates.
            for (int y = std::max(top, 0); y <= std::min(bottom, GAME.screen_height - 1); ++y)
                lit = lit || test_pixel(column, y) != 0;
            EXPECT_TRUE(lit) << "column " << column << ", rows " << top << " to " << bottom;
        }
        // The terrain is in sight from each of these places.
        EXPECT_GE(seen, 10);
    }
}

}  // namespace
