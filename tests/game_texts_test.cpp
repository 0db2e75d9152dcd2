// The heads-up texts: the status lines as composed strings, and what each game
// mode puts on the screen, read back as red pixels.

#include "game_fixture.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Checks the heads-up display in two ways: composed status lines are compared as strings, and
// drawn frames are judged by their pixels. Each drawing test resets the game, sets GAME_MODE,
// COLLISION and the LANDER fields directly, clears the screen and calls game_draw_texts. The
// result is then either compared pixel by pixel with a reference that SDL_gfx draws on the same
// DISPLAY, or measured by the extent of its red pixels. Since both pictures share that one
// surface, each is copied into a vector before the next is drawn.
const Uint32 RED_PIXEL = 0xFF0000;

// One text with the pixel position of its top left corner, as stringColor takes it.
struct Placed {
    std::string text;
    int x;
    int y;
};

// With no red pixel found, left stays INT_MAX and right stays -1. An upper bound on right
// therefore passes on an empty area, which is why callers check count as well.
struct Extent {
    int count = 0;
    int left = INT_MAX;
    int right = -1;
};

// Red pixels in rows y0..y1 and columns x0..x1 of the last drawing.
Extent red_extent(int y0, int y1, int x0 = 0, int x1 = 479)
{
    Extent extent;
    // Both bounds are inclusive, so one 8-pixel text line at row 132 is the range 132 to 139.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (test_pixel(x, y) != RED_PIXEL)
                continue;
            ++extent.count;
            extent.left = std::min(extent.left, x);
            extent.right = std::max(extent.right, x);
        }
    }
    return extent;
}

// Copies the display row by row, so pixel (x, y) lands at index y * DISPLAY->w + x. Two copies can
// be compared index by index as long as the display keeps its size.
std::vector<Uint32> screen_pixels()
{
    std::vector<Uint32> pixels;
    for (int y = 0; y < DISPLAY->h; ++y)
        for (int x = 0; x < DISPLAY->w; ++x)
            pixels.push_back(test_pixel(x, y));
    return pixels;
}

// The texts straight through the font at their expected corners.
std::vector<Uint32> reference_screen(const std::vector<Placed>& texts)
{
    test_clear_screen();
    // stringColor takes its colour as red, green, blue, alpha, so 0xFF0000FF is opaque red, while
    // the same red reads back from the display as 0xFF0000.
    for (const Placed& placed : texts)
        stringColor(DISPLAY, static_cast<Sint16>(placed.x), static_cast<Sint16>(placed.y),
                    placed.text.c_str(), 0xFF0000FFu);
    return screen_pixels();
}

std::vector<Uint32> drawn_screen()
{
    test_clear_screen();
    game_draw_texts();
    return screen_pixels();
}

void set_lander(int score, int last_landing_score, float altitude, const vec_t& vel, float fuel)
{
    LANDER.score = score;
    LANDER.last_landing_score = last_landing_score;
    LANDER.altitude = altitude;
    LANDER.vel = vel;
    LANDER.fuel = fuel;
}

// The label is filled up to 10 columns and the value right-aligned in at least 5. SCORE with 0
// gives 5 + 5 + 5 = 15 characters; 123456 needs 6 columns, so that line grows to 16 instead of
// losing a digit.
TEST(GameTexts, StatusLinesPadLabelAndValue)
{
    test_reset_game(31);
    const struct {
        const char* label;
        int value;
        const char* expected;
    } cases[] = {
        {"SCORE", 0, "SCORE         0"},
        {"SCORE", 123456, "SCORE     123456"},
        {"SCORE", 99999, "SCORE     99999"},
        {"ALTITUDE", 1234, "ALTITUDE   1234"},
        {"ALTITUDE", -2, "ALTITUDE     -2"},
        {"H-SPEED", 400, "H-SPEED     400"},
        {"V-SPEED", -12, "V-SPEED     -12"},
        {"V-SPEED", 0, "V-SPEED       0"},
        {"V-SPEED", -9999, "V-SPEED   -9999"},
        {"V-SPEED", -12345, "V-SPEED   -12345"},
        {"FUEL", 1000, "FUEL       1000"},
        {"FUEL", INT_MIN, "FUEL      -2147483648"},
    };
    for (const auto& c : cases) {
        // The string starts filled to show that the formatter replaces its contents rather than
        // appending to them.
        std::string line = "left over from before";
        game_format_status_line(line, c.label, c.value);
        EXPECT_EQ(line, c.expected) << c.label << " " << c.value;
    }
    std::string line;
    game_format_status_line(line, "SCORE", 0);
    EXPECT_EQ(line.size(), 15u);
    EXPECT_EQ(line, "SCORE" + std::string(9, ' ') + "0");
    game_format_status_line(line, "SCORE", 123456);
    EXPECT_EQ(line.size(), 16u);
    // The same string held 16 characters from the call before; this shorter line of 15 must leave
    // no tail behind.
    game_format_status_line(line, "V-SPEED", -12);
    EXPECT_EQ(line, "V-SPEED" + std::string(5, ' ') + "-12");
}

struct ScreenCase {
    const char* name;
    int mode;
    int collision;
    int score;
    int last_landing_score;
    float altitude;
    vec_t vel;
    float fuel;
    std::vector<Placed> expected;
};

// The five lines share the left edge 10 and start 10 rows apart, from row 10 to row 50.
std::vector<Placed> status(const char* score, const char* altitude, const char* hspeed,
                           const char* vspeed, const char* fuel)
{
    return {{score, 10, 10}, {altitude, 10, 20}, {hspeed, 10, 30}, {vspeed, 10, 40}, {fuel, 10, 50}};
}

// Takes the list by value, so the shared FLIGHT_STATUS stays unchanged when a case adds its
// message.
std::vector<Placed> with(std::vector<Placed> texts, const Placed& more)
{
    texts.push_back(more);
    return texts;
}

const std::vector<Placed> FLIGHT_STATUS = status("SCORE      1200", "ALTITUDE   1234", "H-SPEED      33",
                                                 "V-SPEED     -12", "FUEL        999");
// Fractions are cut towards zero, not rounded down: -2.5 shows as -2, and -0.9 shows as 0 with no
// minus sign.
const std::vector<Placed> LOW_STATUS = status("SCORE     123456", "ALTITUDE     -2", "H-SPEED       0",
                                              "V-SPEED       0", "FUEL          0");

TEST(GameTexts, EachModeShowsItsTextsWhereCentringPutsThem)
{
    const vec_t flying(33.9f, -12.7f);
    const vec_t creeping(-0.9f, -0.9f);
    // Characters are 8 by 8 pixels on a 480 by 272 screen, so a message of n characters starts at
    // x = (480 - 8n) / 2 and y = (272 - 8) / 2 = 132. CLICK TO START has 14, giving (480 - 112) /
    // 2 = 184. One more digit in the total score moves the text 4 pixels left.
    const ScreenCase cases[] = {
        {"title", GAME_IDLE, LEVEL_IN_FLIGHT, 1200, 0, 1234.9f, flying, 999.99f,
         {{"CLICK TO START", 184, 132}}},
        {"flight", GAME_PLAY, LEVEL_IN_FLIGHT, 1200, 0, 1234.9f, flying, 999.99f, FLIGHT_STATUS},
        {"flight, values near zero", GAME_PLAY, LEVEL_IN_FLIGHT, 123456, 0, -2.5f, creeping, 0.5f,
         LOW_STATUS},
        // A collision result does not show outside the wait.
        {"flight after a crash result", GAME_PLAY, LEVEL_CRASHED, 1200, 0, 1234.9f, flying, 999.99f,
         FLIGHT_STATUS},
        {"landed", GAME_WAIT, LEVEL_LANDED, 1200, 350, 1234.9f, flying, 999.99f,
         with(FLIGHT_STATUS, {"LANDED, score = 350", 164, 132})},
        {"landed hard", GAME_WAIT, LEVEL_LANDED_HARD, 1200, 175, 1234.9f, flying, 999.99f,
         with(FLIGHT_STATUS, {"LANDED HARD, score = 175", 144, 132})},
        {"crashed", GAME_WAIT, LEVEL_CRASHED, 1200, 350, 1234.9f, flying, 999.99f,
         with(FLIGHT_STATUS, {"CRASHED", 212, 132})},
        {"waiting without a touch", GAME_WAIT, LEVEL_IN_FLIGHT, 1200, 350, 1234.9f, flying, 999.99f,
         FLIGHT_STATUS},
        {"game over", GAME_OVER, LEVEL_LANDED, 1234, 350, 1234.9f, flying, 999.99f,
         {{"GAME OVER, total score 1234", 132, 132}}},
        {"game over, nothing scored", GAME_OVER, LEVEL_CRASHED, 0, 0, 1234.9f, flying, 0.0f,
         {{"GAME OVER, total score 0", 144, 132}}},
        // The outcome of a wait gives way to the pause's message.
        {"paused", GAME_PAUSE, LEVEL_LANDED, 1200, 350, 1234.9f, flying, 999.99f,
         with(FLIGHT_STATUS, {"PAUSED", 216, 132})},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(32);
        GAME_MODE = c.mode;
        COLLISION = c.collision;
        set_lander(c.score, c.last_landing_score, c.altitude, c.vel, c.fuel);
        const std::vector<Uint32> expected = reference_screen(c.expected);
        const std::vector<Uint32> drawn = drawn_screen();
        // Mismatches are counted so that a misplaced text gives one failure per case instead of
        // one per pixel. The whole screen takes part, so a stray text anywhere also fails.
        size_t differing = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            differing += drawn[i] != expected[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "pixels that differ from the texts at their corners";
    }
}

// Measures the messages without a reference drawing, so the expected position does not depend on a
// second call to the font.
TEST(GameTexts, CentredMessagesStartWhereTheirWidthPutsThem)
{
    const struct {
        const char* name;
        int mode;
        int collision;
        int score;
        int last_landing_score;
        // x is the left edge of the first character and length the number of characters, so x =
        // (480 - 8 * length) / 2.
        int x;
        int length;
    } cases[] = {
        {"landed", GAME_WAIT, LEVEL_LANDED, 900, 350, 164, 19},
        {"landed hard", GAME_WAIT, LEVEL_LANDED_HARD, 900, 175, 144, 24},
        {"crashed", GAME_WAIT, LEVEL_CRASHED, 900, 350, 212, 7},
        {"title", GAME_IDLE, LEVEL_IN_FLIGHT, 900, 350, 184, 14},
        {"game over", GAME_OVER, LEVEL_CRASHED, 900, 350, 136, 26},
        {"paused", GAME_PAUSE, LEVEL_CRASHED, 900, 350, 216, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_reset_game(33);
        GAME_MODE = c.mode;
        COLLISION = c.collision;
        set_lander(c.score, c.last_landing_score, 500.0f, vec_t(1.0f, -1.0f), 800.0f);
        test_clear_screen();
        game_draw_texts();

        const Extent band = red_extent(132, 139);
        EXPECT_GT(band.count, 0);
        // A glyph need not fill its 8-pixel cell, so the first red column may lie anywhere in the
        // first cell and the last one anywhere in the last cell. For the landed case, with x 164
        // and length 19, that means 164 to 171 and 308 to 315.
        EXPECT_GE(band.left, c.x);
        EXPECT_LT(band.left, c.x + 8);
        EXPECT_GE(band.right, c.x + 8 * (c.length - 1));
        EXPECT_LT(band.right, c.x + 8 * c.length);
        // Centred vertically on row 136: nothing in the rows just above or below.
        EXPECT_EQ(red_extent(120, 131).count, 0);
        EXPECT_EQ(red_extent(140, 151).count, 0);

        // Rows 10 to 57 span all five status lines, the last of which starts at row 50 and is 8
        // rows high.
        const Extent status_rows = red_extent(10, 57);
        if (c.mode == GAME_WAIT || c.mode == GAME_PAUSE) {
            EXPECT_GT(status_rows.count, 0) << "the status lines stay during the wait and the pause";
        } else {
            EXPECT_EQ(status_rows.count, 0) << "no status lines in this mode";
        }
    }
}

TEST(GameTexts, StatusLinesStandInTheTopLeftCorner)
{
    test_reset_game(34);
    GAME_MODE = GAME_PLAY;
    COLLISION = LEVEL_IN_FLIGHT;
    set_lander(0, 0, 1234.9f, vec_t(33.9f, -12.7f), 999.99f);
    test_clear_screen();
    game_draw_texts();
    for (int line = 0; line < 5; ++line) {
        SCOPED_TRACE(line);
        const int top = 10 + 10 * line;
        const Extent rows = red_extent(top, top + 7);
        EXPECT_GT(rows.count, 0);
        EXPECT_GE(rows.left, 10);
        EXPECT_LT(rows.left, 18);
        // Each line here is 15 characters, so its last cell ends before column 10 + 120 = 130. A
        // six-digit score would reach past this bound.
        EXPECT_LT(rows.right, 10 + 15 * 8);
        // Two blank rows between the lines.
        EXPECT_EQ(red_extent(top + 8, top + 9).count, 0);
    }
    EXPECT_EQ(red_extent(0, 9).count, 0);
    // The loop has already covered the gap in rows 58 and 59 below the last line, so the rest of
    // the screen starts at 60.
    EXPECT_EQ(red_extent(60, 271).count, 0);
    EXPECT_EQ(red_extent(0, 271, 0, 9).count, 0);
}

TEST(GameTexts, AnEmptyWaitOutcomeDrawsNothingInTheMiddle)
{
    test_reset_game(35);
    // The landing score is not zero, yet with LEVEL_IN_FLIGHT as the outcome no message may show
    // it.
    set_lander(100, 50, 10.0f, vec_t(0.0f, 0.0f), 10.0f);
    GAME_MODE = GAME_WAIT;
    COLLISION = LEVEL_IN_FLIGHT;
    test_clear_screen();
    game_draw_texts();
    // The status lines must still be there, so a frame with nothing drawn at all does not pass.
    EXPECT_GT(red_extent(10, 57).count, 0);
    EXPECT_EQ(red_extent(58, 271).count, 0);
}

}  // namespace
