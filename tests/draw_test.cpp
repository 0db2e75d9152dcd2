// Colours, the drawing primitives and the world-to-screen mapping, read back
// from the pixels of the headless video surface.

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw.h"
#include "game_fixture.h"
#include "level.h"

namespace {

// The grid that snapshot() reads and the expected numbers assume: the mapping tests write the
// height out as 272, and the last-pixel case is (479, 271).
constexpr int kWidth = 480;
constexpr int kHeight = 272;
// Pixels are compared as 0xRRGGBB without alpha, so white here is 0xFFFFFF while the drawing
// colours carry 0xFFFFFFFF.
constexpr Uint32 kWhite = 0xFFFFFF;

using Picture = std::vector<Uint32>;

// Copies the live surface row by row, so the copy outlasts the next clear. Comparing two copies
// also checks the pixels that must stay dark, which spot checks would miss.
Picture snapshot()
{
    Picture p(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p[y * kWidth + x] = test_pixel(x, y);
    return p;
}

// The bounds start inside out, so the first lit pixel sets all four. With nothing lit they stay at
// 480, 272, -1 and -1 and all_full_white stays true, so a test must check count before it relies
// on that flag.
struct Lit {
    int count = 0;
    int min_x = kWidth;
    int min_y = kHeight;
    int max_x = -1;
    int max_y = -1;
    bool all_full_white = true;
};

// Counts each pixel that is not black, so the surface must have been cleared to black before
// drawing, and anything drawn in black goes unseen.
Lit lit_pixels(const Picture& p)
{
    Lit lit;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Uint32 c = p[y * kWidth + x];
            if (c == 0)
                continue;
            ++lit.count;
            lit.min_x = std::min(lit.min_x, x);
            lit.min_y = std::min(lit.min_y, y);
            lit.max_x = std::max(lit.max_x, x);
            lit.max_y = std::max(lit.max_y, y);
            lit.all_full_white = lit.all_full_white && c == kWhite;
        }
    return lit;
}

// Reads the live surface, not a snapshot, so it must be asked before the next clear.
bool lit_at(int x, int y)
{
    return test_pixel(x, y) != 0;
}

// Each test sets the camera it needs; the game's own camera and settings come
// back afterwards.
class Draw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whole copies are taken before the test body runs, so a test may change any field of the
        // camera or the settings, as the one that sets screen_height to 300 does.
        saved_screen_ = SCREEN;
        saved_game_ = GAME;
        test_clear_screen();
    }
    void TearDown() override
    {
        SCREEN = saved_screen_;
        GAME = saved_game_;
        test_clear_screen();
    }
    // Sets just these three fields of SCREEN. Loops over cases call it again for each case, since
    // the values stay until the next call or TearDown().
    static void set_screen(int xscroll, int yscroll, float zoom)
    {
        SCREEN.xscroll = xscroll;
        SCREEN.yscroll = yscroll;
        SCREEN.zoom = zoom;
    }

private:
    ScreenInfo saved_screen_{};
    Game saved_game_{};
};

// ---- Colours ----

TEST(DrawColor, NamedValuesAndDefault)
{
    EXPECT_EQ(Color().rgba32, 0xFFFFFFFFu);
    EXPECT_EQ(Color(0x12345678u).rgba32, 0x12345678u);
    EXPECT_EQ(Color::WHITE.rgba32, 0xFFFFFFFFu);
    // The alpha is the low byte, so opaque black is 0x000000FF and not 0.
    EXPECT_EQ(Color::BLACK.rgba32, 0x000000FFu);
    EXPECT_EQ(Color::RED.rgba32, 0xFF0000FFu);
    EXPECT_EQ(Color::GREEN.rgba32, 0x00FF00FFu);
    EXPECT_EQ(Color::BLUE.rgba32, 0x0000FFFFu);
}

// rgba32 reaches the library as 0xRRGGBBAA: each named colour lands opaque.
TEST_F(Draw, NamedColoursReachThePixels)
{
    // On the black that SetUp() leaves, a black point would pass even if it were never drawn; dark
    // grey makes all five colours show as a change.
    SDL_FillRect(DISPLAY, nullptr, SDL_MapRGB(DISPLAY->format, 0x40, 0x40, 0x40));
    const struct {
        const char* name;
        const Color& color;
        Uint32 rgb;
    } cases[] = {{"WHITE", Color::WHITE, 0xFFFFFF},
                 {"BLACK", Color::BLACK, 0x000000},
                 {"RED", Color::RED, 0xFF0000},
                 {"GREEN", Color::GREEN, 0x00FF00},
                 {"BLUE", Color::BLUE, 0x0000FF}};
    int x = 10;
    for (const auto& c : cases) {
        draw_point(vec_t(static_cast<float>(x), 10.0f), c.color, false);
        EXPECT_EQ(test_pixel(x, 10), c.rgb) << c.name;
        x += 3;
    }
}

// ---- World-to-screen mapping ----

struct MapCase {
    const char* name;
    int xscroll;
    int yscroll;
    float zoom;
    vec_t world;
    // Left as floats because the mapping returns fractions; truncation to whole pixels is tested
    // with the drawing functions further down.
    float screen_x;
    float screen_y;
};

// Scrolled and zoomed in, x is -400 + 600 = 200 and y is 272 - 100 + 50 = 222. World y grows
// upwards and screen y downwards, hence the subtraction from the height.
const MapCase kMapCases[] = {
    {"zoomed in, origin below the bottom row", 0, 0, 1.0f, {0.0f, 0.0f}, 0.0f, 272.0f},
    {"zoomed in, ground level", 0, 0, 1.0f, {100.0f, 0.0f}, 100.0f, 272.0f},
    {"zoomed in, screen height is the top row", 0, 0, 1.0f, {100.0f, 272.0f}, 100.0f, 0.0f},
    {"zoomed in, scrolled", -400, 50, 1.0f, {600.0f, 100.0f}, 200.0f, 222.0f},
    {"zoomed out, above the top edge", 100, -500, 0.35f, {200.0f, 100.0f},
     (100.0f + 200.0f) * 0.35f, (272.0f - 100.0f + -500.0f) * 0.35f},
    {"zoomed out, no scroll", 0, 0, 0.35f, {600.0f, 0.0f}, 600.0f * 0.35f, 272.0f * 0.35f},
};

TEST_F(Draw, MapToScreenAtBothZooms)
{
    // The comparison is exact, so the zoomed-out expectations are written as the float expressions
    // themselves instead of rounded decimals.
    for (const MapCase& c : kMapCases) {
        set_screen(c.xscroll, c.yscroll, c.zoom);
        EXPECT_EQ(level_map_to_screen_x(c.world.x), c.screen_x) << c.name;
        EXPECT_EQ(level_map_to_screen_y(c.world.y), c.screen_y) << c.name;
    }
    // The same zoomed-out case with numbers worked by hand, so the check does not lean on the
    // formula alone: 300 * 0.35 = 105 and (272 - 100 - 500) * 0.35 = -114.8. Decimals need the few
    // last-bit steps that EXPECT_FLOAT_EQ allows.
    set_screen(100, -500, 0.35f);
    EXPECT_FLOAT_EQ(level_map_to_screen_x(200.0f), 105.0f);
    EXPECT_FLOAT_EQ(level_map_to_screen_y(100.0f), -114.8f);
}

// Fractions where the order of the additions shows in the last bit: scroll
// plus x, then zoom; height minus y, plus scroll, then zoom.
TEST_F(Draw, MapToScreenRoundsInOrder)
{
    const struct {
        int xscroll;
        int yscroll;
        float zoom;
        float x;
        float y;
    } cases[] = {{37, 12, 0.35f, 0.3f, 0.3f},
                 {-1321, -733, 0.35f, 1439.7f, 1000.1f},
                 {5, -3, 1.0f, 123.456f, 98.765f},
                 {-777, 901, 0.35f, 1.1f, 271.9f}};
    for (const auto& c : cases) {
        set_screen(c.xscroll, c.yscroll, c.zoom);
        // The grouping is the point here: multiplying scroll and x by the zoom separately and then
        // adding could round differently, and EXPECT_EQ forgives no bit.
        const float ex = (static_cast<float>(c.xscroll) + c.x) * c.zoom;
        const float ey = ((272.0f - c.y) + static_cast<float>(c.yscroll)) * c.zoom;
        EXPECT_EQ(level_map_to_screen_x(c.x), ex) << c.x;
        EXPECT_EQ(level_map_to_screen_y(c.y), ey) << c.y;
    }
}

TEST_F(Draw, MapReadsScreenHeightAndCameraAtEveryCall)
{
    set_screen(0, 0, 1.0f);
    // One input changes at a time, so a value kept from an earlier call would show: 300 - 0 gives
    // 300, zoom 0.5 makes it 150, and a scroll of 20 turns x = 10 into (20 + 10) * 0.5 = 15.
    GAME.screen_height = 300;
    EXPECT_EQ(level_map_to_screen_y(0.0f), 300.0f);
    SCREEN.zoom = 0.5f;
    EXPECT_EQ(level_map_to_screen_y(0.0f), 150.0f);
    SCREEN.xscroll = 20;
    EXPECT_EQ(level_map_to_screen_x(10.0f), 15.0f);
}

// ---- Text ----

TEST_F(Draw, EmptyTextDrawsNothing)
{
    for (bool world : {false, true})
        for (bool center : {false, true})
            draw_text("", vec_t(240.0f, 136.0f), Color::WHITE, world, center, center);
    EXPECT_EQ(lit_pixels(snapshot()).count, 0);
}

struct TextCase {
    const char* name;
    std::string text;
    vec_t pos;
    bool center_x;
    bool center_y;
    // The top left pixel of the first glyph, after centring and truncation.
    int corner_x;
    int corner_y;
};

// Glyphs are 8 pixels square, so centring takes 4 pixels per character off x and 4 off y: 14
// characters give 240 - 56 = 184 and 136 - 4 = 132. Spaces count too, as in "x5 ". Truncation
// comes after centring: 10.5 - 12 = -1.5 becomes -1, where rounding down would give -2.
const TextCase kTextCases[] = {
    {"14 characters centred both ways", "MOON LANDER 01", {240.0f, 136.0f}, true, true, 184, 132},
    {"14 characters centred in x only", "MOON LANDER 01", {240.0f, 136.0f}, true, false, 184, 136},
    {"centred in y only", "FUEL", {240.0f, 136.0f}, false, true, 240, 132},
    {"3 characters centred at 45", "x5 ", {45.0f, 100.0f}, true, false, 33, 100},
    {"uncentred fractions truncate", "SCORE", {20.9f, 30.9f}, false, false, 20, 30},
    {"centred fraction truncates", "x3M", {45.5f, 60.7f}, true, true, 33, 56},
    {"negative x truncates toward zero", "MMM", {10.5f, 80.0f}, true, false, -1, 80},
};

// Each case must give the library's own picture of the text at the corner.
TEST_F(Draw, TextCornerAfterCentringAndTruncation)
{
    for (const TextCase& c : kTextCases) {
        test_clear_screen();
        stringColor(DISPLAY, static_cast<Sint16>(c.corner_x), static_cast<Sint16>(c.corner_y),
                    c.text.c_str(), 0xFFFFFFFFu);
        const Picture expected = snapshot();
        // Two empty pictures would be equal, so the reference must have drawn something before the
        // match means anything.
        ASSERT_GT(lit_pixels(expected).count, 0) << c.name;

        // Without this clear the reference text would still be on the surface, and a draw_text()
        // that did nothing would pass.
        test_clear_screen();
        draw_text(c.text, c.pos, Color::WHITE, false, c.center_x, c.center_y);
        EXPECT_TRUE(snapshot() == expected) << c.name;
    }
}

// The 8x8 glyphs of a 14-character line centred on (240, 136) fill the box
// from (184, 132) to (295, 139).
TEST_F(Draw, CentredTextStaysInsideItsGlyphBox)
{
    draw_text("MOON LANDER 01", vec_t(240.0f, 136.0f), Color::WHITE, false, true, true);
    const Lit lit = lit_pixels(snapshot());
    ASSERT_GT(lit.count, 0);
    // Limits instead of exact values, because a glyph need not light the outer rows and columns of
    // its 8x8 cell.
    EXPECT_GE(lit.min_x, 184);
    EXPECT_LE(lit.min_x, 191);  // the first glyph lights something
    EXPECT_GE(lit.min_y, 132);
    EXPECT_LE(lit.max_x, 295);
    EXPECT_LE(lit.max_y, 139);
}

struct WorldTextCase {
    const char* name;
    int xscroll;
    int yscroll;
    float zoom;
    vec_t world;
    bool center_y;
    // In screen pixels, unlike the world position above. In the last case y is (272 + 500 - 500) *
    // 0.35 = 95.2, less 4 for centring, which truncates to 91.
    int corner_x;
    int corner_y;
};

// Centring is in pixels after the mapping: 6 glyphs move left by 24 pixels at
// either zoom, and the glyphs keep their size.
const WorldTextCase kWorldTextCases[] = {
    {"zoomed out", 0, 0, 0.35f, {600.0f, 0.0f}, false, 210 - 24, 95},
    {"zoomed in", -400, 0, 1.0f, {600.0f, 100.0f}, false, 200 - 24, 172},
    {"zoomed in, centred in y", -400, 0, 1.0f, {600.0f, 100.0f}, true, 200 - 24, 168},
    {"zoomed out, scrolled", 100, -500, 0.35f, {200.0f, -500.0f}, true, 105 - 24, 95 - 4},
};

TEST_F(Draw, WorldTextCentredByPixelWidthAtAnyZoom)
{
    for (const WorldTextCase& c : kWorldTextCases) {
        set_screen(c.xscroll, c.yscroll, c.zoom);
        test_clear_screen();
        // The library call takes plain pixels and knows nothing of the camera, so the reference
        // holds whatever set_screen() chose. Its colour is the value of Color::RED.
        stringColor(DISPLAY, static_cast<Sint16>(c.corner_x), static_cast<Sint16>(c.corner_y),
                    "LANDER", 0xFF0000FFu);
        const Picture expected = snapshot();
        ASSERT_GT(lit_pixels(expected).count, 0) << c.name;

        test_clear_screen();
        draw_text("LANDER", c.world, Color::RED, true, true, c.center_y);
        EXPECT_TRUE(snapshot() == expected) << c.name;
    }
}

// ---- Points ----

struct PointCase {
    const char* name;
    bool world;
    int xscroll;
    int yscroll;
    float zoom;
    vec_t pos;
    int x;
    int y;
};

const PointCase kPointCases[] = {
    {"fractions truncate down", false, 0, 0, 1.0f, {10.9f, 20.9f}, 10, 20},
    {"small negative truncates to zero", false, 0, 0, 1.0f, {-0.7f, 5.0f}, 0, 5},
    {"last pixel", false, 0, 0, 1.0f, {479.99f, 271.5f}, 479, 271},
    {"world zoomed in", true, 0, 0, 1.0f, {100.5f, 200.2f}, 100, 71},
    {"world zoomed out", true, 0, 0, 0.35f, {200.0f, 100.0f}, 70, 60},
    {"world scrolled", true, -1000, -300, 1.0f, {1100.9f, -289.5f}, 100, 261},
};

TEST_F(Draw, PointSetsTheTruncatedPixel)
{
    for (const PointCase& c : kPointCases) {
        set_screen(c.xscroll, c.yscroll, c.zoom);
        test_clear_screen();
        draw_point(c.pos, Color::WHITE, c.world);
        const Lit lit = lit_pixels(snapshot());
        // With exactly one lit pixel, the minimum corner of the bounds is that pixel, so max_x and
        // max_y need no check.
        EXPECT_EQ(lit.count, 1) << c.name;
        EXPECT_EQ(lit.min_x, c.x) << c.name;
        EXPECT_EQ(lit.min_y, c.y) << c.name;
    }
}

// ---- Circles ----

struct CircleCase {
    const char* name;
    bool world;
    int xscroll;
    int yscroll;
    float zoom;
    vec_t center;
    // The pixel where the centre must land after mapping and truncation; the probes are offsets
    // from it.
    int x;
    int y;
};

// The first case has a zoom of 0.35 but screen coordinates, so its centre must not move. The last
// maps to (100 + 200) * 0.35 = 105 and 272 * 0.35 = 95.2, row 95.
const CircleCase kCircleCases[] = {
    {"screen", false, 0, 0, 0.35f, {100.7f, 100.2f}, 100, 100},
    {"world zoomed in", true, 0, 0, 1.0f, {100.0f, 172.0f}, 100, 100},
    {"world zoomed out", true, 0, 0, 0.35f, {200.0f, 100.0f}, 70, 60},
    {"world zoomed out, scrolled", true, 100, -500, 0.35f, {200.0f, -500.0f}, 105, 95},
};

// A radius of 2.9 is drawn as 2 pixels whatever the zoom.
TEST_F(Draw, CircleRadiusTruncatedAndNeverZoomed)
{
    for (const CircleCase& c : kCircleCases) {
        set_screen(c.xscroll, c.yscroll, c.zoom);
        test_clear_screen();
        draw_circle(c.center, 2.9f, Color::WHITE, false, c.world, false);
        // On each axis the pixel at 2 must be lit and the one at 3 dark, which fixes the radius
        // from both sides. Rounding 2.9 up would light 3, and zooming it by 0.35 would give about
        // 1 and leave 2 dark.
        EXPECT_TRUE(lit_at(c.x + 2, c.y)) << c.name;
        EXPECT_FALSE(lit_at(c.x + 3, c.y)) << c.name;
        EXPECT_TRUE(lit_at(c.x - 2, c.y)) << c.name;
        EXPECT_FALSE(lit_at(c.x - 3, c.y)) << c.name;
        EXPECT_TRUE(lit_at(c.x, c.y + 2)) << c.name;
        EXPECT_FALSE(lit_at(c.x, c.y + 3)) << c.name;
        EXPECT_TRUE(lit_at(c.x, c.y - 2)) << c.name;
        EXPECT_FALSE(lit_at(c.x, c.y - 3)) << c.name;
        EXPECT_FALSE(lit_at(c.x, c.y)) << c.name << ": an outline, not a disc";
    }
}

TEST_F(Draw, FillWinsOverAlias)
{
    set_screen(0, 0, 1.0f);
    draw_circle(vec_t(100.0f, 100.0f), 6.0f, Color::WHITE, false, false, true);
    const Picture filled = snapshot();
    // A lit centre tells the disc from an outline, and full white throughout shows that no
    // smoothing took part. The second drawing differs only in its alias flag and must give the
    // same picture.
    EXPECT_TRUE(lit_at(100, 100));
    EXPECT_TRUE(lit_pixels(filled).all_full_white);

    test_clear_screen();
    draw_circle(vec_t(100.0f, 100.0f), 6.0f, Color::WHITE, true, false, true);
    EXPECT_TRUE(snapshot() == filled);
}

// Anti-aliasing shows as pixels of partial intensity; the plain variants
// light only full-colour pixels.
TEST_F(Draw, AliasFlagChoosesTheSmoothVariant)
{
    set_screen(0, 0, 1.0f);
    const vec_t center(200.0f, 120.0f);
    const vec_t a(10.0f, 10.0f);
    // The line runs 140 across and 51 down, neither level nor at 45 degrees, so its smooth variant
    // has to blend pixels along the way.
    const vec_t b(150.0f, 61.0f);
    const struct {
        const char* name;
        bool alias;
        bool circle;
    } cases[] = {{"plain circle", false, true},
                 {"smooth circle", true, true},
                 {"plain line", false, false},
                 {"smooth line", true, false}};
    for (const auto& c : cases) {
        test_clear_screen();
        if (c.circle)
            draw_circle(center, 17.0f, Color::WHITE, c.alias, false, false);
        else
            draw_line(a, b, Color::WHITE, c.alias, false);
        const Lit lit = lit_pixels(snapshot());
        ASSERT_GT(lit.count, 0) << c.name;
        // Checks both directions at once: a smooth variant needs at least one partial pixel, and a
        // plain one must have none.
        EXPECT_EQ(lit.all_full_white, !c.alias) << c.name;
        if (c.circle) {
            EXPECT_FALSE(lit_at(200, 120)) << c.name;
        }
    }
}

// ---- Lines ----

struct LineCase {
    const char* name;
    bool world;
    int xscroll;
    int yscroll;
    float zoom;
    vec_t begin;
    vec_t end;
    // Expected ends in whole pixels, in the type the library's line call takes.
    Sint16 x1, y1, x2, y2;
};

// The third case maps x to (10 + 100) * 0.5 = 55 and (10 + 300) * 0.5 = 155, and y to (272 - 72) *
// 0.5 = 100. The second has the same ends and camera but screen coordinates, so nothing may move.
const LineCase kLineCases[] = {
    {"screen fractions truncate", false, 0, 0, 0.35f, {10.9f, 30.9f}, {20.9f, 30.2f}, 10, 30, 20,
     30},
    {"screen ignores the camera", false, 10, 0, 0.5f, {100.0f, 72.0f}, {300.0f, 72.0f}, 100, 72,
     300, 72},
    {"world maps both ends", true, 10, 0, 0.5f, {100.0f, 72.0f}, {300.0f, 72.0f}, 55, 100, 155,
     100},
    // y = -9.8 truncates toward zero to -9, not down to -10.
    {"world negative end truncates toward zero", true, 0, -100, 0.35f, {50.0f, 200.0f},
     {400.0f, 30.0f}, 17, -9, 140, 49},
    {"world zoomed in diagonal", true, -1000, 0, 1.0f, {1010.0f, 262.0f}, {1470.0f, 2.0f}, 10, 10,
     470, 270},
};

TEST_F(Draw, LineEndsMappedAndTruncated)
{
    for (const LineCase& c : kLineCases) {
        set_screen(c.xscroll, c.yscroll, c.zoom);
        test_clear_screen();
        // Using the library's line as the reference checks the pixels between the ends as well,
        // which depend on both ends being truncated the right way.
        lineColor(DISPLAY, c.x1, c.y1, c.x2, c.y2, 0xFFFFFFFFu);
        const Picture expected = snapshot();
        ASSERT_GT(lit_pixels(expected).count, 0) << c.name;

        test_clear_screen();
        draw_line(c.begin, c.end, Color::WHITE, false, c.world);
        EXPECT_TRUE(snapshot() == expected) << c.name;
    }
}

TEST_F(Draw, WorldLineEndsAtTheMappedPixels)
{
    // The mapped case again, read straight from the pixels without a reference line. The
    // neighbours just beyond 55 and 155 must be dark, and (200, 72) lies on the line as it would
    // run if the world coordinates were drawn unmapped.
    set_screen(10, 0, 0.5f);
    draw_line(vec_t(100.0f, 72.0f), vec_t(300.0f, 72.0f), Color::WHITE, false, true);
    EXPECT_FALSE(lit_at(54, 100));
    EXPECT_TRUE(lit_at(55, 100));
    EXPECT_TRUE(lit_at(155, 100));
    EXPECT_FALSE(lit_at(156, 100));
    EXPECT_FALSE(lit_at(200, 72));
}

// Texts are written straight into the surface where they fall on black; the
// result must be the library's own, pixel for pixel and byte for byte, on black
// and on any other background, for any colour and cut by any edge.
TEST_F(Draw, TextPixelsAreTheLibrarysOnAnyBackground)
{
    // A fixed seed makes the generator give the same numbers in each run, so a failing trial can
    // be repeated.
    std::mt19937 random(5);
    std::string every_glyph;
    // Starts at 1 because a zero character would end the text handed to the library through
    // c_str(). That leaves 255 characters.
    for (int c = 1; c < 256; ++c)
        every_glyph += static_cast<char>(c);
    // Every colour on every background: the direct writing is right only for an
    // opaque colour on black, and each other pairing must reach the library.
    const Uint32 colours[] = {0xFF0000FF, 0xFFFFFFFF, 0x00FF00FF, 0xFF3456FF, 0x0012ABFF, 0xFF00007F};
    enum Background { Black, ColourNoise, ByteNoise };
    const Background backgrounds[] = {Black, ColourNoise, ByteNoise};
    Uint32* pixels = static_cast<Uint32*>(DISPLAY->pixels);
    // The pitch is in bytes, at 4 per pixel. Counting by it instead of by kWidth takes in any
    // padding at the row ends, so a stray write there is compared too.
    const int count = DISPLAY->pitch / 4 * kHeight;
    for (const Uint32 colour : colours) {
        for (const Background background_kind : backgrounds) {
            for (int trial = 0; trial < 7; ++trial) {
                // ColourNoise keeps the top byte zero, while ByteNoise fills all four bytes, so a
                // pixel can differ from plain black in its top byte as well.
                for (int i = 0; i < count; ++i)
                    pixels[i] = background_kind == Black         ? 0
                                : background_kind == ColourNoise ? (random() & 0xFFFFFF)
                                                                 : random();
                // Both drawings must start from the same pixels, and noise cannot be drawn a
                // second time, so it is kept here and copied back before the library's turn.
                const std::vector<Uint32> background(pixels, pixels + count);
                // x runs from -40 to 519 and y from -20 to 299, so the text can be cut by each
                // edge or miss the surface. The cast comes before the subtraction because the
                // generator's result is unsigned and would wrap instead of going negative.
                const int x = static_cast<int>(random() % 560) - 40;
                const int y = static_cast<int>(random() % 320) - 20;
                const std::string text =
                    trial % 2 == 0 ? every_glyph.substr(random() % 200, 40) : "LANDED, score = 350";

                draw_text(text, vec_t(static_cast<float>(x), static_cast<float>(y)), Color(colour), false, false,
                          false);
                const std::vector<Uint32> ours(pixels, pixels + count);
                std::copy(background.begin(), background.end(), pixels);
                stringColor(DISPLAY, static_cast<Sint16>(x), static_cast<Sint16>(y), text.c_str(), colour);
                const std::vector<Uint32> library(pixels, pixels + count);
                // Compares whole 32-bit values, not the colours test_pixel() returns, so a
                // difference in the top byte fails too.
                ASSERT_TRUE(ours == library) << "colour " << std::hex << colour << std::dec << " background "
                                             << background_kind << " trial " << trial << " at (" << x << ", " << y
                                             << ")";
            }
        }
    }
}

}  // namespace
