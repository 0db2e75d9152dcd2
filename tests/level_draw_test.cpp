// The level as the player sees it: the terrain across the seam of the map, pads
// in red with their labels, the search cache around a frame and the stars that
// wrap with the map and the screen height.

#include "game_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const Uint32 kBlack = 0x000000;
const Uint32 kRed = 0xFF0000;
const Uint32 kWhite = 0xFFFFFF;

// The real LEVEL comes from start-up; every test puts back what it moved.
class LevelDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_screen_ = SCREEN;
        saved_segment_ = LEVEL.current_segment;
        for (const Segment& s : LEVEL.segments)
            saved_factors_.push_back(s.landing_score_factor);
    }

    void TearDown() override
    {
        SCREEN = saved_screen_;
        LEVEL.current_segment = saved_segment_;
        for (size_t i = 0; i < LEVEL.segments.size(); ++i)
            LEVEL.segments[i].landing_score_factor = saved_factors_[i];
    }

private:
    ScreenInfo saved_screen_{};
    int saved_segment_ = 0;
    std::vector<float> saved_factors_;
};

class Frame {
public:
    Frame() : width_(DISPLAY->w), height_(DISPLAY->h), pixels_(width_ * height_)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                pixels_[y * width_ + x] = test_pixel(x, y);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
    Uint32 at(int x, int y) const { return inside(x, y) ? pixels_[y * width_ + x] : kBlack; }

    int count(Uint32 color) const
    {
        return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), color));
    }

private:
    int width_;
    int height_;
    std::vector<Uint32> pixels_;
};

Frame draw_frame(const Level& level)
{
    test_clear_screen();
    level_draw(level, true);
    return Frame();
}

// LEVEL without its stars, so that every lit pixel belongs to terrain or pads.
Level terrain_only()
{
    Level level = LEVEL;
    level.stars.clear();
    for (Segment& s : level.segments)
        s.landing_score_factor = 0.0f;
    return level;
}

int wrapped_left_edge()
{
    int x = -SCREEN.xscroll % GAME.level_map_width;
    return x < 0 ? x + GAME.level_map_width : x;
}

int scan(const Level& level, float x)
{
    for (size_t i = 0; i < level.segments.size(); ++i)
        if (level.segments[i].begin.x <= x && x < level.segments[i].end.x)
            return static_cast<int>(i);
    return -1;
}

float terrain_height(const Level& level, float x)
{
    const float width = static_cast<float>(GAME.level_map_width);
    x = std::fmod(x, width);
    if (x < 0.0f)
        x += width;
    const Segment& s = level.segments[scan(level, x)];
    return s.k * x + s.b;
}

int first_good_segment_after(const Level& level, float x)
{
    for (size_t i = 0; i < level.segments.size(); ++i)
        if (level.segments[i].good_for_landing && level.segments[i].begin.x > x)
            return static_cast<int>(i);
    return -1;
}

// Where the drawing puts segment index on the screen: its x positions are laid
// end to end from the segment under the left edge.
void screen_span(const Level& level, int index, int& x0, int& x1)
{
    const int left = wrapped_left_edge();
    const int n = static_cast<int>(level.segments.size());
    int c = scan(level, static_cast<float>(left));
    float begin = 0.0f;
    float end = (level.segments[c].end.x - static_cast<float>(left)) * SCREEN.zoom;
    while (c != index) {
        c = (c + 1) % n;
        begin = end;
        end = begin + (level_map_to_screen_x(level.segments[c].end.x) -
                       level_map_to_screen_x(level.segments[c].begin.x));
    }
    x0 = static_cast<int>(begin);
    x1 = static_cast<int>(end);
}

// The red pixels that draw_text leaves for text with its top-left corner at (x, y).
std::vector<std::pair<int, int>> label_pixels(const std::string& text, int x, int y)
{
    test_clear_screen();
    draw_text(text, vec_t(static_cast<float>(x), static_cast<float>(y)), Color::RED, false, false,
              false);
    const Frame reference;
    std::vector<std::pair<int, int>> lit;
    for (int dy = 0; dy < FONT_SIZE_Y; ++dy)
        for (int dx = 0; dx < FONT_SIZE_X * static_cast<int>(text.size()); ++dx)
            if (reference.at(x + dx, y + dy) == kRed)
                lit.emplace_back(x + dx, y + dy);
    return lit;
}

// For every screen column whose stretch of terrain lies wholly on the screen,
// some pixel near that stretch is lit. Returns the columns tested.
std::vector<int> expect_terrain_in_every_column(const Level& level, const Frame& frame)
{
    const float left = static_cast<float>(wrapped_left_edge());
    std::vector<int> tested;
    for (int c = 0; c < frame.width(); ++c) {
        float top = 1e9f, bottom = -1e9f;
        for (int t = 0; t <= 12; ++t) {
            const float column = static_cast<float>(c) - 1.0f + 0.25f * static_cast<float>(t);
            const float height = terrain_height(level, left + column / SCREEN.zoom);
            const float y = level_map_to_screen_y(height);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        const int y0 = static_cast<int>(std::floor(top)) - 1;
        const int y1 = static_cast<int>(std::ceil(bottom)) + 1;
        if (y0 < 0 || y1 >= frame.height())
            continue;
        tested.push_back(c);
        bool lit = false;
        for (int y = y0; y <= y1 && !lit; ++y)
            lit = frame.at(c, y) != kBlack;
        EXPECT_TRUE(lit) << "column " << c << " rows " << y0 << ".." << y1;
    }
    return tested;
}

TEST_F(LevelDrawTest, TerrainRunsWithoutGapFromTheSegmentUnderTheLeftEdge)
{
    const struct {
        int xscroll;
        float zoom;
        int left_edge;
        bool seam_on_screen;
    } cases[] = {
        {0, 1.0f, 0, false},          {-1500, 0.35f, 60, false}, {-1500, 1.0f, 60, false},
        {100, 0.35f, 1340, true},     {100, 1.0f, 1340, true},   {1000, 0.35f, 440, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "xscroll " << c.xscroll << " zoom " << c.zoom);
        Level level = terrain_only();
        SCREEN.xscroll = c.xscroll;
        SCREEN.zoom = c.zoom;
        ASSERT_EQ(wrapped_left_edge(), c.left_edge);
        // The seam, or else the left edge, in the middle of the screen.
        const float middle_height = c.seam_on_screen
                                        ? level.segments.front().begin.y
                                        : terrain_height(level, static_cast<float>(c.left_edge));
        SCREEN.yscroll = static_cast<int>(136.0f / c.zoom - 272.0f + middle_height);

        level.current_segment = -1;
        const Frame frame = draw_frame(level);
        EXPECT_EQ(level.current_segment, scan(level, static_cast<float>(c.left_edge)));
        if (c.xscroll == 0) {
            EXPECT_EQ(level.current_segment, 0);
        }

        const std::vector<int> tested = expect_terrain_in_every_column(level, frame);
        EXPECT_GT(tested.size(), 100u);
        if (!c.seam_on_screen) {
            EXPECT_EQ(tested.front(), 0);
        }
        if (c.seam_on_screen) {
            const int seam = static_cast<int>(static_cast<float>(1440 - c.left_edge) * c.zoom);
            for (int column = seam - 10; column <= seam + 10; ++column)
                EXPECT_TRUE(std::binary_search(tested.begin(), tested.end(), column))
                    << "seam column " << column << " not tested";
        }
    }
}

TEST_F(LevelDrawTest, PadIsRedWithItsMultiplierWrittenUnderIt)
{
    Level level = terrain_only();
    const int pad = first_good_segment_after(level, 700.0f);
    ASSERT_GE(pad, 0);
    SCREEN.xscroll = -700;
    SCREEN.yscroll = 0;
    SCREEN.zoom = 1.0f;
    int x0 = 0, x1 = 0;
    screen_span(level, pad, x0, x1);
    ASSERT_GT(x0, 20);
    ASSERT_LT(x1, 460);
    const int y = static_cast<int>(level_map_to_screen_y(level.segments[pad].begin.y));
    ASSERT_LT(y + 5 + FONT_SIZE_Y, 272);
    const int label_x = x0 + (x1 - x0) / 2 - 8;
    const int label_y = y + 5;

    const struct {
        float multiplier;
        const char* label;
    } cases[] = {{5, "x5"}, {3, "x3"}, {2, "x2"}, {3.7f, "x3"}, {0.5f, "x0"}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        level.segments[pad].landing_score_factor = c.multiplier;
        std::vector<std::pair<int, int>> expected;
        if (c.label[0] != '\0')
            expected = label_pixels(c.label, label_x, label_y);
        const Frame frame = draw_frame(level);

        // The neighbours join the pad at its ends; in between the line is pure red.
        for (int x = x0 + 1; x < x1; ++x)
            EXPECT_EQ(frame.at(x, y), kRed) << "pad column " << x;

        // The label and nothing else lies in red under the pad.
        int red_below = 0;
        for (int yy = y + 1; yy < y + 5 + FONT_SIZE_Y + 3; ++yy)
            for (int x = x0 - 10; x <= x1 + 10; ++x)
                red_below += frame.at(x, yy) == kRed;
        EXPECT_EQ(red_below, static_cast<int>(expected.size()));
        for (const auto& p : expected)
            EXPECT_EQ(frame.at(p.first, p.second), kRed) << p.first << ", " << p.second;
    }
}

// Mostly zoomed out is how the game shows pads; at zoom 1 a forgotten zoom in
// the whole pad's width would change nothing.
TEST_F(LevelDrawTest, PadCutAtTheLeftEdgeIsLabelledAtTheMiddleOfTheWholePad)
{
    const struct {
        float zoom;
        float cut;  // world units of the pad left of the screen
    } cases[] = {{1.0f, 30.0f}, {0.35f, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        Level level = terrain_only();
        const int pad = first_good_segment_after(level, 700.0f);
        ASSERT_GE(pad, 0);
        const Segment& area = level.segments[pad];
        level.segments[pad].landing_score_factor = 5.0f;
        SCREEN.xscroll = -static_cast<int>(area.begin.x + c.cut);
        SCREEN.zoom = c.zoom;
        // The pad in the middle row of the screen.
        SCREEN.yscroll = static_cast<int>(136.0f / c.zoom - 272.0f + area.begin.y);
        ASSERT_EQ(scan(level, static_cast<float>(wrapped_left_edge())), pad);

        const float left = static_cast<float>(wrapped_left_edge());
        const int x1 = static_cast<int>((area.end.x - left) * SCREEN.zoom);
        const int xx0 = static_cast<int>(static_cast<float>(x1) - area.width() * SCREEN.zoom);
        ASSERT_LT(xx0, 0);
        const int y = static_cast<int>(level_map_to_screen_y(area.begin.y));
        ASSERT_GT(y, 0);
        ASSERT_LT(y + 16, 272);
        const std::vector<std::pair<int, int>> expected =
            label_pixels("x5", xx0 + (x1 - xx0) / 2 - 8, y + 5);
        ASSERT_FALSE(expected.empty());

        const Frame frame = draw_frame(level);
        for (int x = 0; x < x1; ++x)
            EXPECT_EQ(frame.at(x, y), kRed) << "pad column " << x;
        int red_below = 0;
        for (int yy = y + 1; yy < y + 16; ++yy)
            for (int x = 0; x <= x1 + 10; ++x)
                red_below += frame.at(x, yy) == kRed;
        EXPECT_EQ(red_below, static_cast<int>(expected.size()));
        for (const auto& p : expected)
            EXPECT_EQ(frame.at(p.first, p.second), kRed) << p.first << ", " << p.second;
    }
}

// A broken invariant ends a release build too, with the assertion report,
// rather than reading outside the segments: no segment under the left edge.
using LevelDrawDeathTest = LevelDrawTest;

TEST_F(LevelDrawDeathTest, NoSegmentUnderTheLeftEdgeEndsTheGame)
{
    SCREEN.xscroll = -10;
    Level empty = LEVEL;
    empty.segments.clear();
    Level gap = LEVEL;
    gap.segments.erase(gap.segments.begin() + scan(gap, 10.0f));
    for (const Level* level : {&empty, &gap})
        EXPECT_DEATH(level_draw(*level, false), "Assertion .*current_segment >= 0");
}

TEST_F(LevelDrawTest, CacheIsRestoredOnlyWhenItHeldAnIndexAboveOne)
{
    SCREEN.xscroll = -1500;
    SCREEN.yscroll = 0;
    SCREEN.zoom = 0.35f;
    const int under_left_edge = scan(LEVEL, 60.0f);
    ASSERT_GT(under_left_edge, 7);

    const struct {
        int before;
        int after;
    } cases[] = {
        {-1, under_left_edge}, {0, under_left_edge}, {1, under_left_edge},
        {2, 2},                {7, 7},               {500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        LEVEL.current_segment = c.before;
        test_clear_screen();
        level_draw(LEVEL, true);
        EXPECT_EQ(LEVEL.current_segment, c.after);
    }
}

TEST_F(LevelDrawTest, StarsWrapWithTheMapAndTheScreenHeight)
{
    // Terrain in blue and no pads, so that the only white pixel is the star.
    Level level = terrain_only();
    level.color = Color::BLUE;

    const struct {
        const char* name;
        int xscroll;
        float zoom;
        vec_t star;
        bool visible;
        int x, y;
    } cases[] = {
        // (1715 x 0.35) = 600 wraps by 504 to 96; (272 + 586) x 0.35 = 300 wraps to 28.
        {"x 600 and y 300 at zoom 0.35", 0, 0.35f, vec_t(1715, -586), true, 96, 28},
        {"x -10 at zoom 0.35 goes to 494", 0, 0.35f, vec_t(-30, -586), false, 0, 0},
        {"x 35, y 60 as mapped", 0, 0.35f, vec_t(100, 100), true, 35, 60},
        {"y -5 stays above the top", 0, 0.35f, vec_t(100, 287), false, 0, 0},
        {"x 1500 at zoom 1 wraps by 1440", 0, 1.0f, vec_t(1500, 100), true, 60, 172},
        {"x -100 at zoom 1 goes to 1340", 0, 1.0f, vec_t(-100, 100), false, 0, 0},
        {"scrolled to 1540 at zoom 1", 200, 1.0f, vec_t(1340, 100), true, 100, 172},
        {"y 549 wraps to 5", 0, 1.0f, vec_t(10, -277), true, 10, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SCREEN.xscroll = c.xscroll;
        SCREEN.yscroll = 0;
        SCREEN.zoom = c.zoom;
        level.stars.assign(1, c.star);
        const Frame frame = draw_frame(level);
        EXPECT_EQ(frame.count(kWhite), c.visible ? 1 : 0);
        if (c.visible) {
            EXPECT_EQ(frame.at(c.x, c.y), kWhite);
        }
    }
}

}  // namespace
