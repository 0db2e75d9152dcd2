// The level without a running game: building the terrain from a table, the
// segment search and its cache, the choice of pads and the touchdown judgement.

#include "level.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game.h"
#include "level-data.h"

namespace {

class LevelTest : public ::testing::Test {
protected:
    // Resets the global GAME before each test, because several tests change its fields and leave
    // them changed. Tests that depend on particular random numbers seed RANDOM themselves.
    void SetUp() override { game_set_defaults(); }
};

// An upright lander of size 4 has its bottom corners 5 units left and right of
// pos.x and 10 units below pos.y.
Lander make_lander(float x, float y, float angle = 0.0f, vec_t vel = vec_t(), float size = 4.0f)
{
    Lander lander;
    lander_init(lander, x, y, size, Color::WHITE, Color::WHITE);
    lander.angle_deg = angle;
    lander.vel = vel;
    // Comes last so that the box corners follow the angle set above and not the one lander_init
    // started with.
    lander_update_points(lander, 0.0f);
    return lander;
}

// Segments straight from corner points, marked good as the builder marks them.
Level make_level(const std::vector<vec_t>& points, float lander_size = 4.0f)
{
    Level level;
    // n points give n - 1 segments that share their corners. Writing the test as i + 1 < size
    // keeps an empty list from underflowing the unsigned size, so zero points or one point give a
    // level without segments.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        level.segments.emplace_back(points[i], points[i + 1]);
        Segment& segment = level.segments.back();
        // Reads GAME at the time of the call, so a test that changes the size factor has to do so
        // before building. With size 4 and factor 4 a flat segment needs at least 16 units.
        segment.good_for_landing = segment.horizontal() &&
                                   lander_size * GAME.level_landing_size_factor <= segment.width();
    }
    return level;
}

Level level_from_table(const std::vector<int>& table, const Lander& lander)
{
    Level level;
    const int size = static_cast<int>(table.size());
    level_init_from_table(level, lander, Color::WHITE, table.data(), size);
    return level;
}

std::string error_of(const std::function<void()>& action)
{
    // Only std::runtime_error is turned into text; an exception of another kind leaves this helper
    // and fails the test.
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no exception";
}

float entry_x(int index, int last_index)
{
    // Table entries are spread evenly, with the last one on the right edge of the map: entry 10 of
    // a table whose last index is 24 lies at 1440 * 10 / 24 = 600. Results are compared with
    // EXPECT_EQ, so the order of the float operations matters.
    return static_cast<float>(GAME.level_map_width) * static_cast<float>(index) /
           static_cast<float>(last_index);
}

float entry_height(int value)
{
    // Maps 43 to 0 and 350 to 1, the lowest and highest values of the real table, so these two
    // land exactly on the builder's minimum and maximum height.
    const float factor = static_cast<float>(value - 43) / 307.0f;
    return GAME.level_builder_min_height +
           factor * (GAME.level_builder_max_height - GAME.level_builder_min_height);
}

int wrap(float x)
{
    // The cast drops the fraction towards zero before the remainder is taken: -0.5 becomes 0,
    // while -1.5 becomes -1 and then 1439.
    int wrapped = static_cast<int>(x) % GAME.level_map_width;
    return wrapped < 0 ? wrapped + GAME.level_map_width : wrapped;
}

// The segment holding x by a plain scan, -1 when none does.
int scan(const Level& level, float x)
{
    // The interval is half open, so an x on a shared corner belongs to the segment on its right,
    // and the right edge of the map belongs to none.
    for (size_t i = 0; i < level.segments.size(); ++i)
        if (level.segments[i].begin.x <= x && x < level.segments[i].end.x)
            return static_cast<int>(i);
    return -1;
}

// Neighbouring values always differ, so filler never makes a run.
std::vector<int> filler_table(int size)
{
    std::vector<int> table(size);
    // Even entries get 150 and odd ones 160. Tests that overwrite a stretch must keep this parity
    // in mind where the stretch, or the end of the table, meets the filler.
    for (int i = 0; i < size; ++i)
        table[i] = 150 + 10 * (i % 2);
    return table;
}

// The entry at last is filled too, so 10 to 11 makes a run of two.
void fill(std::vector<int>& table, int first, int last, int value)
{
    for (int i = first; i <= last; ++i)
        table[i] = value;
}

Lander real_launch_lander()
{
    return make_lander(GAME.lander_launch_xpos, GAME.lander_launch_ypos, 90.0f);
}

// ---- construction on hand-made tables ----

TEST_F(LevelTest, RunStartingOnTheEntryThatEndedThePreviousRunIsSplitAfterOneStep)
{
    // 10-11 equal, 12-20 equal: the builder emits 11 and 12, starts the next run
    // at 13, so the flat stretch 12-20 becomes 12-13 and 13-20.
    std::vector<int> table = filler_table(25);
    fill(table, 10, 11, 60);
    fill(table, 12, 20, 80);
    const Level level = level_from_table(table, make_lander(100, 900));

    // Entries 14 to 19 are absent because they lie inside the flat stretch that begins at 13. The
    // 19 corners left make 18 segments.
    const std::vector<int> corners = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                      10, 11, 12, 13, 20, 21, 22, 23, 24};
    ASSERT_EQ(level.segments.size(), corners.size() - 1);
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(level.segments[i].begin.x, entry_x(corners[i], 24));
        EXPECT_EQ(level.segments[i].end.x, entry_x(corners[i + 1], 24));
        // The first segment is left out because closing the seam sets its starting height from the
        // last entry instead of from entry 0.
        if (i > 0) {
            EXPECT_EQ(level.segments[i].begin.y, entry_height(table[corners[i]]));
        }
    }

    const Segment& run_of_two = level.segments[10];
    EXPECT_TRUE(run_of_two.horizontal());
    // One table step, 1440 / 24 = 60 units. Segment 10 runs from entry 10 to entry 11, since up to
    // there each entry is a corner of its own.
    EXPECT_EQ(run_of_two.width(), entry_x(1, 24));
    EXPECT_FALSE(level.segments[11].horizontal());  // 11 -> 12
    const Segment& short_part = level.segments[12];
    const Segment& long_part = level.segments[13];
    EXPECT_TRUE(short_part.horizontal());
    EXPECT_TRUE(long_part.horizontal());
    EXPECT_EQ(short_part.begin.y, entry_height(80));
    EXPECT_EQ(long_part.end.y, entry_height(80));
    EXPECT_EQ(short_part.end.x, long_part.begin.x);
}

TEST_F(LevelTest, OnlyFlatStretchesOfTwelveStepsAreGoodForLanding)
{
    // 131 steps over 180 units: one step is 1440 / 1048 as on the real map.
    GAME.level_map_width = 180;
    std::vector<int> table = filler_table(132);
    fill(table, 10, 11, 60);   // a run of 2
    fill(table, 12, 25, 80);   // starts on the entry that ended 10-11: 12-13 and 13-25
    fill(table, 40, 51, 90);   // 12 entries, 11 steps, about 15.11 units
    fill(table, 60, 72, 100);  // 13 entries, 12 steps, about 16.49 units
    fill(table, 90, 91, 110);
    // Entry 131 is odd and would hold 160, the same as entry 1. Closing the seam copies the last
    // height to x = 0, so the first segment would turn flat and appear in the list of flats that
    // are not good.
    table.back() = 170;  // the seam closing must not make the first step flat
    const Level level = level_from_table(table, make_lander(100, 900));

    std::vector<std::pair<float, float>> flat_good, flat_not_good;
    // Flat segments are sorted by the builder's verdict and then compared as whole lists, so an
    // extra, missing or misplaced one fails as well as a wrong flag. The width needed is 4 * 4 =
    // 16 units, between the 15.11 of eleven steps and the 16.49 of twelve.
    for (const Segment& s : level.segments) {
        if (s.good_for_landing)
            flat_good.emplace_back(s.begin.x, s.end.x);
        else if (s.horizontal())
            flat_not_good.emplace_back(s.begin.x, s.end.x);
    }
    const std::vector<std::pair<float, float>> expected_good = {
        {entry_x(13, 131), entry_x(25, 131)},
        {entry_x(60, 131), entry_x(72, 131)},
    };
    const std::vector<std::pair<float, float>> expected_not_good = {
        {entry_x(10, 131), entry_x(11, 131)},
        {entry_x(12, 131), entry_x(13, 131)},
        {entry_x(40, 131), entry_x(51, 131)},
        {entry_x(90, 131), entry_x(91, 131)},
    };
    EXPECT_EQ(flat_good, expected_good);
    EXPECT_EQ(flat_not_good, expected_not_good);
}

TEST_F(LevelTest, FlatSegmentExactlyAsWideAsTheLanderNeedsIsGood)
{
    // 91 entries put one table step at exactly 16 units: size 4 x factor 4.
    std::vector<int> table = filler_table(91);
    fill(table, 40, 41, 100);
    // The limit is inclusive: 4 * 4 = 16 equals the width and is good, while the next float above
    // 4 already asks for more than 16.
    const struct {
        float lander_size;
        bool good;
    } cases[] = {{4.0f, true}, {std::nextafter(4.0f, 5.0f), false}, {3.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lander_size);
        const Lander lander = make_lander(100, 900, 0, vec_t(), c.lander_size);
        const Level level = level_from_table(table, lander);
        // 640 is the corner at entry 40. The half-open scan gives the segment that starts there,
        // which is the flat one, and not the one that ends there.
        const int index = scan(level, 40 * 16.0f);
        ASSERT_GE(index, 0);
        EXPECT_EQ(level.segments[index].width(), 16.0f);
        EXPECT_EQ(level.segments[index].good_for_landing, c.good);
    }
}

TEST_F(LevelTest, SlopingSegmentIsNeverGoodForLandingHoweverWide)
{
    // Two segments 720 units wide. Without the seam closing the first would be a
    // flat run at the height of 100; it takes the last entry's height instead.
    const Level level = level_from_table({100, 100, 101}, make_lander(100, 900));
    ASSERT_EQ(level.segments.size(), 2u);
    EXPECT_EQ(level.segments[0].begin.y, entry_height(101));
    EXPECT_EQ(level.segments[0].end.y, entry_height(100));
    for (const Segment& s : level.segments) {
        EXPECT_FALSE(s.horizontal());
        EXPECT_GE(s.width(), 720.0f);
        EXPECT_FALSE(s.good_for_landing);
    }

    // The two slopes span the full range of table values. Both ends hold 43, so closing the seam
    // changes nothing here.
    const Level steep = level_from_table({43, 350, 43}, make_lander(100, 900));
    ASSERT_EQ(steep.segments.size(), 2u);
    EXPECT_FALSE(steep.segments[0].good_for_landing);
    EXPECT_FALSE(steep.segments[1].good_for_landing);
}

TEST_F(LevelTest, TooFewCornerPointsFail)
{
    const int one[] = {100};
    const int equal_pair[] = {100, 100};  // a run reaching the last entry has no end point
    // The first row passes a valid pointer with size 0, so it is the size alone that makes the
    // build fail.
    const struct {
        const char* name;
        const int* table;
        int size;
    } cases[] = {
        {"no entries", one, 0},
        {"one entry", one, 1},
        {"two equal entries", equal_pair, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        const Lander lander = make_lander(100, 900);
        const auto build = [&] {
            level_init_from_table(level, lander, Color::WHITE, c.table, c.size);
        };
        EXPECT_EQ(error_of(build), "level_init not enough data");
    }

    Level level;
    // Two different entries are the smallest table that builds. Entry 0 keeps its place at x = 0,
    // but its own height is lost, which is why both ends below have the height of 101.
    const int two[] = {100, 101};
    level_init_from_table(level, make_lander(100, 900), Color::WHITE, two, 2);
    ASSERT_EQ(level.segments.size(), 1u);
    EXPECT_EQ(level.segments[0].begin.x, 0.0f);
    EXPECT_EQ(level.segments[0].begin.y, entry_height(101));
    EXPECT_EQ(level.segments[0].end.x, 1440.0f);
    EXPECT_EQ(level.segments[0].end.y, entry_height(101));
    EXPECT_TRUE(level.segments[0].good_for_landing);  // flat by the seam closing
}

TEST_F(LevelTest, MapWidthZeroGivesVerticalSegments)
{
    // With width 0 each entry falls on x = 0, so the first segment has equal ends and its
    // constructor throws. The message shows that level_init lets that exception through.
    GAME.level_map_width = 0;
    Level level;
    EXPECT_EQ(error_of([&] { level_init(level, real_launch_lander(), Color::WHITE); }),
              "Segment must not be vertical");
}

TEST_F(LevelTest, SegmentIsVerticalWithinFloatEpsilon)
{
    // The tolerance is absolute and inclusive. A gap of exactly FLT_EPSILON, about 1.19e-7, counts
    // as vertical in either direction; 1e-7 lies below it and 2e-7 above. Without such a check the
    // slope would be divided by a gap near zero.
    const struct {
        float begin_x;
        float end_x;
        bool vertical;
    } cases[] = {
        {5.0f, 5.0f, true},
        {1.0f, 1.0f + FLT_EPSILON, true},
        {1.0f + FLT_EPSILON, 1.0f, true},
        {1.0f, 1.0f + 2 * FLT_EPSILON, false},
        {0.0f, 1e-7f, true},
        {0.0f, 2e-7f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin_x << " .. " << c.end_x);
        const std::string error = error_of([&] {
            const Segment s(vec_t(c.begin_x, 10.0f), vec_t(c.end_x, 20.0f));
            (void)s;
        });
        EXPECT_EQ(error, c.vertical ? "Segment must not be vertical" : "no exception");
    }

    // The slope k is (50 - 30) / (20 - 10) = 2 and the offset b is 30 - 2 * 10 = 10, so k * x + b
    // gives the height anywhere on the segment. As in scan, the right end is outside.
    const Segment s(vec_t(10.0f, 30.0f), vec_t(20.0f, 50.0f));
    EXPECT_EQ(s.k, 2.0f);
    EXPECT_EQ(s.b, 10.0f);
    EXPECT_FALSE(s.good_for_landing);
    EXPECT_EQ(s.landing_score_factor, 0.0f);
    EXPECT_TRUE(s.within(10.0f));
    EXPECT_FALSE(s.within(20.0f));
}

// ---- construction on the real table ----

TEST_F(LevelTest, RealTerrainClosesTheSeamAtTheLastEntrysHeight)
{
    // A wrong value on purpose, to show that level_init sets the height itself. The expected 307
    // equals 350 - 43, the span of the table's values.
    GAME.level_map_height = 99;
    Level level;
    level_init(level, real_launch_lander(), Color::WHITE);

    EXPECT_EQ(GAME.level_map_height, 307);
    ASSERT_FALSE(level.segments.empty());
    // The real table opens on 115 and closes on 116, so without the closing step the terrain would
    // jump where the right edge of the map meets the left.
    const float seam_y = entry_height(level_array_data[kLevelArraySize - 1]);
    EXPECT_EQ(level.segments.front().begin.x, 0.0f);
    EXPECT_EQ(level.segments.front().begin.y, seam_y);
    EXPECT_EQ(level.segments.back().end.x, 1440.0f);
    EXPECT_EQ(level.segments.back().end.y, seam_y);
    for (size_t i = 0; i < level.segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(level.segments[i].begin.x, level.segments[i].end.x);
        if (i + 1 < level.segments.size()) {
            // Exact equality is meant: neighbours must share the very same corner, since any gap
            // between them would leave an x that no segment holds.
            EXPECT_EQ(level.segments[i].end.x, level.segments[i + 1].begin.x);
            EXPECT_EQ(level.segments[i].end.y, level.segments[i + 1].begin.y);
        }
    }
    EXPECT_EQ(level.color.rgba32, Color::WHITE.rgba32);
}

TEST_F(LevelTest, RealTerrainHasTheSixLongRunsAsLandingCandidates)
{
    Level level;
    level_init(level, real_launch_lander(), Color::WHITE);

    std::vector<std::pair<float, float>> good;
    for (const Segment& s : level.segments) {
        if (s.good_for_landing) {
            good.emplace_back(s.begin.x, s.end.x);
            // Building only marks candidates. The multiplier stays 0 until
            // level_generate_best_landing_areas picks pads from them.
            EXPECT_EQ(s.landing_score_factor, 0.0f);
        }
    }
    // A step is 1440 / 1048, about 1.374 units, so the required 16 units take twelve steps. The
    // table's other runs of ten or more entries, 385-394, 702-712 and 974-983, have nine or ten
    // steps, at most 13.7 units, and drop out.
    const int runs[][2] = {{85, 98}, {200, 214}, {582, 645}, {762, 788}, {811, 841}, {917, 931}};
    std::vector<std::pair<float, float>> expected;
    for (const auto& run : runs)
        expected.emplace_back(entry_x(run[0], 1048), entry_x(run[1], 1048));
    EXPECT_EQ(good, expected);
}

TEST_F(LevelTest, StarsLieAtIntegerXBetween10And624UnitsAboveTheTerrain)
{
    // Seeded once for the build and again for the replay below. The replay matches only as long as
    // level_init draws no random number before the first star.
    random_seed(RANDOM, 7);
    Level level;
    level_init(level, real_launch_lander(), Color::WHITE);
    ASSERT_EQ(level.stars.size(), 50u);

    // The generator alternates: the star's x, then frand() for its height.
    random_seed(RANDOM, 7);
    for (size_t i = 0; i < level.stars.size(); ++i) {
        SCOPED_TRACE(i);
        const vec_t& star = level.stars[i];
        // This draw and the next must stay separate statements in this order; swapping them would
        // shift the sequence for all stars.
        const float x = static_cast<float>(random_next(RANDOM) % 1440);
        const float r = frand();
        EXPECT_EQ(star.x, x);
        const int index = scan(level, star.x);
        ASSERT_GE(index, 0);
        const float ground = level.segments[index].k * star.x + level.segments[index].b;
        EXPECT_GE(star.y - ground, 10.0f - 1e-3f);
        EXPECT_LE(star.y - ground, 624.0f + 1e-3f);
        // The height above ground runs linearly from 10 at r = 0 to 624 at r = 1, which is where
        // 614 comes from.
        EXPECT_NEAR(star.y - ground, 10.0f + r * 614.0f, 1e-3f);
    }
}

TEST_F(LevelTest, NoStarsWhenTheMaximumIsZero)
{
    // Has to be set before level_init, which creates the stars.
    GAME.level_max_stars = 0;
    Level level;
    level_init(level, real_launch_lander(), Color::WHITE);
    EXPECT_TRUE(level.stars.empty());
}

TEST_F(LevelTest, CacheStartsAtTheSegmentUnderTheLander)
{
    // The starting position is taken as it is, without wrapping: -0.5, 1440 and 2000 find no
    // segment and leave -1, although altitude queries would wrap the same values back onto the
    // map.
    const float xs[] = {110.0f, 0.0f, 700.5f, 1439.9f, -0.5f, 1440.0f, 2000.0f};
    for (float x : xs) {
        SCOPED_TRACE(x);
        Level level;
        const Color color(0x12345678u);
        level_init(level, make_lander(x, 1000.0f, 90.0f), color);
        EXPECT_EQ(level.current_segment, scan(level, x));
        if (x < 0.0f || x >= 1440.0f) {
            EXPECT_EQ(level.current_segment, -1);
        }
        EXPECT_EQ(level.color.rgba32, color.rgba32);
    }
}

// ---- terrain queries ----

TEST_F(LevelTest, AltitudeAndCacheFollowAPlainScanOverTheRealTerrain)
{
    Level level;
    level_init(level, real_launch_lander(), Color::WHITE);
    const int last = static_cast<int>(level.segments.size()) - 1;
    // Entry 131 of 1048 lies at 1440 * 131 / 1048 = 180 exactly, which gives a whole-numbered
    // corner that can be approached from both sides.
    const int at_180 = scan(level, 180.0f);
    ASSERT_EQ(level.segments[at_180].begin.x, 180.0f);  // an exact corner

    const struct {
        const char* name;
        int cache_before;  // -2: leave it as the previous query left it
        float x;
        float y;
        int measured_at;  // the x the terrain is measured at
    } steps[] = {
        {"inside", -2, 700.3f, 500.0f, 700},
        {"corner from the right", -2, 180.0f, 300.0f, 180},
        {"left of the corner", -2, 100.0f, 300.0f, 100},
        {"corner from the left", -2, 180.0f, 300.0f, 180},
        {"-0.5 truncates to 0", -2, -0.5f, 300.0f, 0},
        {"-1.5 wraps to 1439", -2, -1.5f, 300.0f, 1439},
        {"1443.7 wraps to 3", -2, 1443.7f, 300.0f, 3},
        {"1440 wraps to 0", -2, 1440.0f, 300.0f, 0},
        {"far right", -2, 1300.0f, 400.0f, 1300},
        {"far left", -2, 20.0f, 100.0f, 20},
        {"far right again", -2, 1400.0f, 100.0f, 1400},
        {"from the last segment to 0", last, 0.0f, 250.0f, 0},
        {"from nothing", -1, 1000.0f, 250.0f, 1000},
        {"below ground", -2, 1000.0f, 5.0f, 1000},
        {"far below zero", -2, -2881.2f, 5.0f, 1439},
    };
    // The rows share one level and depend on their order: most start from the segment the row
    // before left in the cache, which is how a corner is reached first from the right and then
    // from the left. The marker is -2 because -1 is itself a cache value under test.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.cache_before != -2)
            level.current_segment = step.cache_before;
        const int x = step.measured_at;
        const int expected = scan(level, static_cast<float>(x));
        ASSERT_GE(expected, 0);
        const Segment& s = level.segments[expected];
        const float altitude = level_get_altitude(level, vec_t(step.x, step.y));
        EXPECT_EQ(level.current_segment, expected);
        // Only x is truncated and wrapped; y enters unchanged. In the last row -2881.2 becomes
        // -2881, whose remainder by 1440 is -1, so the ground is taken at 1439.
        EXPECT_EQ(altitude, step.y - (s.k * static_cast<float>(x) + s.b));
    }

    // A start far from the target, so the query has to move the cache to the last segment. Both
    // calls measure at 1439, so the result does not depend on which argument is evaluated first.
    level.current_segment = 5;
    EXPECT_EQ(level_get_altitude(level, vec_t(-1.5f, 300.0f)),
              level_get_altitude(level, vec_t(1439.0f, 300.0f)));
    EXPECT_EQ(level.current_segment, last);
}

TEST_F(LevelTest, SearchOutsideTheMapFindsNothingAndTheNextSearchScans)
{
    Level level;
    level_init(level, real_launch_lander(), Color::WHITE);
    const int last = static_cast<int>(level.segments.size()) - 1;

    // Unlike the altitude query, the bare search does not wrap x. Rows with cache 0 or last start
    // at one end of the list with x beyond that end, where there is no further segment; 1440 is
    // outside because the last segment excludes its right end.
    const struct {
        int cache;
        float x;
    } outside[] = {{100, -0.5f},     {0, -0.001f},     {100, 1440.0f},
                   {last, 1440.0f}, {last, 1500.0f}, {0, -700.0f}};
    for (const auto& c : outside) {
        SCOPED_TRACE(testing::Message() << "cache " << c.cache << " x " << c.x);
        level.current_segment = c.cache;
        level_search_segment(level, vec_t(c.x, 0.0f));
        EXPECT_EQ(level.current_segment, -1);
    }

    const float inside[] = {700.0f, 0.0f, 1439.99f, 180.0f};
    for (float x : inside) {
        SCOPED_TRACE(x);
        // A cache of -1 gives the search no segment to start from, yet it must still find the
        // right one. The values include both edges of the map and an exact corner.
        level.current_segment = -1;
        level_search_segment(level, vec_t(x, 0.0f));
        EXPECT_EQ(level.current_segment, scan(level, x));
        EXPECT_GE(level.current_segment, 0);
    }
}

TEST_F(LevelTest, LevelWithoutSegmentsHasAltitudeOne)
{
    // A cache of 0 looks valid but points at nothing in an empty level, so it must not be used as
    // an index. The altitude of 1 is positive even for y = -50, so it does not read as a touch,
    // and the cache ends at -1 either way.
    for (int cache : {0, -1}) {
        Level level;
        level.current_segment = cache;
        EXPECT_EQ(level_get_altitude(level, vec_t(10.0f, -50.0f)), 1.0f);
        EXPECT_EQ(level.current_segment, -1);
    }
}

TEST_F(LevelTest, AltitudeIsMeasuredAtTheTruncatedX)
{
    // The slope has height equal to x. For x = 10.9 the ground is taken at 10, giving 50 - 10 =
    // 40; for 99.99 it is taken at 99, giving -49; -0.9 truncates to 0 and stays on the map.
    const Level slope = make_level({vec_t(0, 0), vec_t(100, 100)});
    const Level flat = make_level({vec_t(0, 100), vec_t(200, 100)});
    const struct {
        const Level* level;
        float x, y, altitude;
    } cases[] = {
        {&slope, 10.9f, 50.0f, 40.0f},
        {&slope, 10.0f, 50.0f, 40.0f},
        {&slope, 99.99f, 50.0f, -49.0f},
        {&slope, -0.9f, 50.0f, 50.0f},
        {&flat, 50.5f, 105.0f, 5.0f},
        {&flat, 50.5f, 98.0f, -2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(level_get_altitude(*c.level, vec_t(c.x, c.y)), c.altitude);
    }
}

// ---- landing pads ----

TEST_F(LevelTest, PadMultiplierFollowsItsWidth)
{
    // With factor 1 the required width is this size. One and a half times it falls halfway between
    // two floats, so a float product would round up to the width in the last row and give 5
    // instead of 3.
    const float eps_size = 1.0f + FLT_EPSILON;
    // The multiplier depends on the ratio of width to required width, with inclusive limits. For a
    // required 16 units, up to 24 gives 5, up to 32 gives 3 and anything wider gives 2.
    const struct {
        float lander_size;
        float size_factor;
        float width;
        float multiplier;
    } cases[] = {
        {4, 4, 16.0f, 5},
        {4, 4, 24.0f, 5},
        {4, 4, std::nextafter(24.0f, 100.0f), 3},
        {4, 4, 32.0f, 3},
        {4, 4, std::nextafter(32.0f, 100.0f), 2},
        {4, 4, 32.01f, 2},
        {4, 4, 86.5f, 2},
        // 1.5 x factor rounds up to this width in single precision but not in double.
        {eps_size, 1, 1.5f + 2 * FLT_EPSILON, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        GAME.level_landing_size_factor = c.size_factor;
        Level level = make_level({vec_t(0, 50), vec_t(c.width, 50)});
        // Set by hand because make_level judges by its default size 4, which the last row's width
        // of about 1.5 would not satisfy. With a single segment each random index is 0, so one
        // attempt is sure to pick it.
        level.segments[0].good_for_landing = true;
        const Lander lander = make_lander(10, 500, 0, vec_t(), c.lander_size);
        level_generate_best_landing_areas(level, lander, 1);
        EXPECT_EQ(level.segments[0].landing_score_factor, c.multiplier);
    }
}

TEST_F(LevelTest, PadAttemptsAreCappedAtTheNumberOfSegments)
{
    const struct {
        int segments;
        size_t asked;
        // The number of random draws expected, the smaller of segments and asked. With no segments
        // there must be no draw, as there is nothing to take a remainder by.
        int rand_calls;
    } cases[] = {{2, 5, 2}, {3, 3, 3}, {3, 1, 1}, {0, 3, 0}, {3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments, " << c.asked << " asked");
        std::vector<vec_t> points;
        for (int i = 0; i <= c.segments && c.segments > 0; ++i)
            points.emplace_back(40.0f * static_cast<float>(i), 50.0f);
        Level level = make_level(points);

        random_seed(RANDOM, 3);
        for (int i = 0; i < c.rand_calls; ++i)
            random_next(RANDOM);
        // Draws are counted through the generator's state: after the same seed and the same number
        // of draws, the next number must match. One draw too many or too few gives a different
        // one.
        const int expected_next = random_next(RANDOM);

        random_seed(RANDOM, 3);
        level_generate_best_landing_areas(level, make_lander(10, 500), c.asked);
        EXPECT_EQ(random_next(RANDOM), expected_next);
    }
}

TEST_F(LevelTest, RandomIndexPastTheLastGoodSegmentWastesTheAttempt)
{
    // Flat segments 10 units wide are too narrow; 20, 30 and 40 are good.
    const float widths[] = {10, 10, 20, 10, 10, 30, 10, 40, 10, 10};
    std::vector<vec_t> points = {vec_t(0, 50)};
    for (float w : widths)
        points.emplace_back(points.back().x + w, 50.0f);
    Level level = make_level(points);
    const int n = static_cast<int>(level.segments.size());
    // The required width is 16, so 20 gives 5, 30 gives 3 and 40 gives 2; the 10-unit segments
    // can't be pads and stay at 0.
    const float multiplier_of[] = {0, 0, 5, 0, 0, 3, 0, 2, 0, 0};

    int wasted = 0, pad_at_2_missing = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        random_seed(RANDOM, seed);
        std::vector<float> expected(n, 0.0f);
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Repeats the choice step by step: a random index, then forward to the nearest good
            // segment. Index 3 moves on to 5, while 8 and 9 run off the end and the attempt is
            // lost. Two attempts may reach the same segment, so three attempts can give fewer than
            // three pads.
            int j = static_cast<int>(static_cast<unsigned>(random_next(RANDOM)) % n);
            while (j < n && multiplier_of[j] == 0)
                ++j;
            if (j == n)
                ++wasted;
            else
                expected[j] = multiplier_of[j];
        }
        pad_at_2_missing += expected[2] == 0;

        // A leftover that is no valid multiplier, so a segment the function forgets to reset
        // stands out against the expected 0.
        for (Segment& s : level.segments)
            s.landing_score_factor = 9.0f;
        random_seed(RANDOM, seed);
        level_generate_best_landing_areas(level, make_lander(10, 500), 3);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(level.segments[i].landing_score_factor, expected[i]) << "segment " << i;
    }
    // The seeds must show both a wasted attempt and a good segment left out.
    EXPECT_GT(wasted, 0);
    EXPECT_GT(pad_at_2_missing, 0);
}

TEST_F(LevelTest, AskingForNoPadsClearsEveryMultiplier)
{
    // The flats of 20 and 40 units are both good for a lander of size 4, so their multipliers are
    // cleared because no pad was asked for, not because they are too narrow.
    Level level = make_level({vec_t(0, 50), vec_t(20, 50), vec_t(30, 80), vec_t(70, 80)});
    for (Segment& s : level.segments)
        s.landing_score_factor = 5.0f;
    random_seed(RANDOM, 11);
    const int first = random_next(RANDOM);
    random_seed(RANDOM, 11);
    level_generate_best_landing_areas(level, make_lander(10, 500), 0);
    for (const Segment& s : level.segments)
        EXPECT_EQ(s.landing_score_factor, 0.0f);
    // The first number after the seed is still next, so nothing was drawn.
    EXPECT_EQ(random_next(RANDOM), first);
}

// ---- touchdown judgement ----

// Flat ground at height 100 from x 100 to 500, 400 units wide, slopes beside it.
Level wide_flat()
{
    // The flat is far wider than the lander and the tests put the lander at its middle, so the
    // share of flat ground under it plays no part and only roll, speed or height decides.
    return make_level({vec_t(0, 200), vec_t(100, 100), vec_t(500, 100), vec_t(600, 200)});
}

// The multiplier is 0 in levels from make_level, so it adds nothing to this score.
const int kWideFlatScore = 102;  // 100 + 800 / 400

TEST_F(LevelTest, OnlyACornerBelowTheGroundIsATouch)
{
    // Upright, the bottom corners lie 10 below pos.y; upside down the top corners
    // (box_lt, tested first, and box_rt) lie 4 below it.
    const struct {
        const char* name;
        float angle;
        float y;
        int result;
        float altitude;
    } cases[] = {
        {"upright on the ground", 0, 110.0f, LEVEL_IN_FLIGHT, 0.0f},
        {"upright 0.01 under", 0, 109.99f, LEVEL_LANDED, -0.01f},
        {"upside down on the ground", 180, 104.0f, LEVEL_IN_FLIGHT, 0.0f},
        {"upside down 0.01 under", 180, 103.99f, LEVEL_CRASHED, -0.01f},
    };
    const Level level = wide_flat();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lander lander = make_lander(300, c.y, c.angle);
        EXPECT_EQ(level_check_collisions(level, lander), c.result);
        EXPECT_NEAR(lander.altitude, c.altitude, 1e-4f);
        // The tolerance above would also accept a tiny negative altitude, which would be a touch.
        // The exact check pins down that a corner resting right on the ground is still in flight.
        if (c.altitude == 0.0f) {
            EXPECT_EQ(lander.altitude, 0.0f);
        }
        EXPECT_EQ(lander.score, c.result == LEVEL_LANDED ? kWideFlatScore : 0);
    }
}

TEST_F(LevelTest, AltitudeIsTheLowestCornerTestedUpToTheFirstTouch)
{
    // Ground falls to the right with slope -1: height 200 - x.
    const Level level = make_level({vec_t(0, 200), vec_t(200, 0)});

    // Corners lt (104, 124), lb (105, 110), rt (96, 124), rb (95, 110).
    Lander high = make_lander(100, 120);
    // The four corners stand 28, 15, 20 and 5 above the ground beneath them, in the order listed,
    // so the lowest is found only at the last one.
    EXPECT_EQ(level_check_collisions(level, high), LEVEL_IN_FLIGHT);
    EXPECT_EQ(high.altitude, 5.0f);

    // lb is 1 under the ground and ends the test; rb, 11 under, is never asked.
    Lander low = make_lander(100, 104);
    // The first corner is 12 above the ground and the second 1 below. The result is -1 and not -11
    // because testing stops at the first touch.
    EXPECT_EQ(level_check_collisions(level, low), LEVEL_CRASHED);
    EXPECT_EQ(low.altitude, -1.0f);
}

TEST_F(LevelTest, RollAboveTheLimitCrashes)
{
    // The rows fit an angle cut to whole degrees, reduced to its remainder by 360 and compared by
    // magnitude with a limit of 5. So 5.9 counts as 5, and -365 as -5, while 355 stays 355 and is
    // not taken as -5.
    const struct {
        float angle;
        int result;
    } cases[] = {
        {0, LEVEL_LANDED},     {5, LEVEL_LANDED},      {5.9f, LEVEL_LANDED},  {6, LEVEL_CRASHED},
        {-5.9f, LEVEL_LANDED}, {-6, LEVEL_CRASHED},    {360, LEVEL_LANDED},   {355, LEVEL_CRASHED},
        {-365, LEVEL_LANDED},  {365.9f, LEVEL_LANDED}, {366, LEVEL_CRASHED},  {30, LEVEL_CRASHED},
    };
    const Level level = wide_flat();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Lander lander = make_lander(300, 109.5f, c.angle);
        // Values that no landing here produces, so the checks can tell an added score from a
        // replaced one and show that a crash leaves both fields alone.
        lander.score = 1000;
        lander.last_landing_score = 55;
        EXPECT_EQ(level_check_collisions(level, lander), c.result);
        const bool landed = c.result == LEVEL_LANDED;
        EXPECT_EQ(lander.score, landed ? 1000 + kWideFlatScore : 1000);
        EXPECT_EQ(lander.last_landing_score, landed ? kWideFlatScore : 55);
    }
}

TEST_F(LevelTest, SpeedLimitsAreStrict)
{
    // Each component is judged by its own magnitude, not the combined speed: 14.99 both ways is a
    // soft landing although the total is about 21. Reaching 15 in either makes it hard, reaching
    // 25 makes it a crash, and upward speed counts like downward.
    const struct {
        float vx, vy;
        int result;
    } cases[] = {
        {0, 0, LEVEL_LANDED},
        {14.99f, -14.99f, LEVEL_LANDED},
        {15, 0, LEVEL_LANDED_HARD},
        {-15, 0, LEVEL_LANDED_HARD},
        {0, -15, LEVEL_LANDED_HARD},
        {0, 15, LEVEL_LANDED_HARD},
        {15, 24.99f, LEVEL_LANDED_HARD},
        {-24.99f, -24.99f, LEVEL_LANDED_HARD},
        {25, 0, LEVEL_CRASHED},
        {-25, 0, LEVEL_CRASHED},
        {0, -25, LEVEL_CRASHED},
        {10, 40, LEVEL_CRASHED},
    };
    const Level level = wide_flat();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vel " << c.vx << ", " << c.vy);
        Lander lander = make_lander(300, 109.5f, 0, vec_t(c.vx, c.vy));
        lander.score = 1000;
        lander.last_landing_score = 55;
        EXPECT_EQ(level_check_collisions(level, lander), c.result);
        // A hard landing is worth half, 102 / 2 = 51, and last_landing_score holds this halved
        // value.
        const int credited = c.result == LEVEL_LANDED        ? kWideFlatScore
                             : c.result == LEVEL_LANDED_HARD ? kWideFlatScore / 2
                                                             : 0;
        EXPECT_EQ(lander.score, 1000 + credited);
        EXPECT_EQ(lander.last_landing_score, credited ? credited : 55);
    }
}

TEST_F(LevelTest, FlatSegmentUnderMoreThan85PercentOfTheSpanDecides)
{
    // The bottom corners are pos.x - 5 and pos.x + 5, truncated: a span of 10.
    using Points = std::vector<vec_t>;
    // Worked example: at pos.x 96.7 the corners are 91.7 and 101.7, truncated to 91 and 101. The
    // flat ends at 100, so it covers 9 of 10 units, enough to land; at 97.3 it covers 92 to 100,
    // only 8.
    const Points flat_then_down = {vec_t(0, 100), vec_t(100, 100), vec_t(200, 0)};
    // The half unit makes exactly 85 percent possible: 92 to 100.5 is 8.5 of 10. That row crashes,
    // so the limit itself is not enough. The score for this width is 100 + 800 / 100.5, cut to
    // 107.
    const Points flat_to_100_5 = {vec_t(0, 100), vec_t(100.5f, 100), vec_t(200, 0)};
    const Points up_then_flat = {vec_t(0, 0), vec_t(100, 100), vec_t(200, 100), vec_t(300, 0)};
    const Points flat_then_up = {vec_t(0, 100), vec_t(100, 100), vec_t(200, 200)};
    // The two flats have the same height but remain separate segments, and their shares are not
    // added. A lander resting wholly on level ground at their joint still crashes unless one of
    // them alone has enough of the span.
    const Points two_flats = {vec_t(0, 100), vec_t(100, 100), vec_t(200, 100), vec_t(300, 0)};
    const Points narrow_10 = {vec_t(0, 150), vec_t(100, 100), vec_t(110, 100), vec_t(200, 150)};
    // Narrower than the lander's span, so the flat's share is at most its width over 10: 9 units
    // are enough and 8.5 are not. The score is 100 + 800 / 9, cut to 188.
    const Points narrow_9 = {vec_t(0, 150), vec_t(100, 100), vec_t(109, 100), vec_t(200, 150)};
    const Points narrow_8_5 = {vec_t(0, 150), vec_t(100, 100), vec_t(108.5f, 100), vec_t(200, 150)};
    const struct {
        const char* name;
        const std::vector<vec_t>* points;
        float x, y;
        int result;
        int score;
    } cases[] = {
        {"wholly over the flat", &flat_then_down, 50.0f, 109.5f, LEVEL_LANDED, 108},
        {"90 % over the flat, span 91..101", &flat_then_down, 96.7f, 109.5f, LEVEL_LANDED, 108},
        {"the same one map width on", &flat_then_down, 1536.7f, 109.5f, LEVEL_LANDED, 108},
        {"80 %, span 92..102", &flat_then_down, 97.3f, 109.5f, LEVEL_CRASHED, 0},
        {"85 % exactly, span 92..102", &flat_to_100_5, 97.3f, 109.5f, LEVEL_CRASHED, 0},
        {"95 %, span 91..101", &flat_to_100_5, 96.0f, 109.5f, LEVEL_LANDED, 107},
        {"90 % on the left end, span 99..109", &up_then_flat, 104.5f, 109.5f, LEVEL_LANDED, 108},
        {"80 % on the left end, span 98..108", &up_then_flat, 103.5f, 109.5f, LEVEL_CRASHED, 0},
        // Only the corner over the rising slope goes under; the overlap decides.
        {"touch beside the flat", &flat_then_up, 96.0f, 110.5f, LEVEL_LANDED, 108},
        {"two flats 50 / 50", &two_flats, 100.0f, 109.5f, LEVEL_CRASHED, 0},
        {"two flats 60 / 40", &two_flats, 99.0f, 109.5f, LEVEL_CRASHED, 0},
        {"two flats 90 % on the first", &two_flats, 96.0f, 109.5f, LEVEL_LANDED, 108},
        {"two flats 90 % on the second", &two_flats, 104.0f, 109.5f, LEVEL_LANDED, 108},
        {"narrow flat 10 units", &narrow_10, 105.0f, 109.5f, LEVEL_LANDED, 180},
        {"narrow flat 9 units", &narrow_9, 105.0f, 109.5f, LEVEL_LANDED, 188},
        {"narrow flat 8.5 units", &narrow_8_5, 105.0f, 109.5f, LEVEL_CRASHED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Level level = make_level(*c.points);
        Lander lander = make_lander(c.x, c.y);
        lander.score = 1000;
        lander.last_landing_score = 55;
        EXPECT_EQ(level_check_collisions(level, lander), c.result);
        // Confirms that a corner went under the ground in each row, so the crashes come from the
        // landing judgement.
        EXPECT_LT(lander.altitude, 0.0f);
        EXPECT_EQ(lander.score, 1000 + c.score);
        EXPECT_EQ(lander.last_landing_score, c.score ? c.score : 55);
    }
}

TEST_F(LevelTest, NarrowFlatSegmentIsNoPadButCanBeLandedOn)
{
    const Level level =
        make_level({vec_t(0, 150), vec_t(100, 100), vec_t(110, 100), vec_t(200, 150)});
    EXPECT_TRUE(level.segments[1].horizontal());
    EXPECT_FALSE(level.segments[1].good_for_landing);
    // The original is const, and choosing pads writes multipliers, so the choice is made on a
    // copy.
    Level picked = level;
    level_generate_best_landing_areas(picked, make_lander(10, 500), 3);
    EXPECT_EQ(picked.segments[1].landing_score_factor, 0.0f);

    Lander lander = make_lander(105, 109.5f);
    EXPECT_EQ(level_check_collisions(picked, lander), LEVEL_LANDED);
    // 100 + 800 / 10 = 180, with nothing added for a multiplier. Being marked good matters for
    // choosing pads, not for surviving the touchdown.
    EXPECT_EQ(lander.last_landing_score, 180);
}

TEST_F(LevelTest, LandingScoreFollowsWidthAndMultiplier)
{
    // The values follow 100 + 800 / width + 100 * multiplier with the fraction dropped. Width 30
    // with multiplier 3 gives 100 + 26.67 + 300, cut to 426, and half of that for a hard landing
    // is 213; 641 halves to 320.
    const struct {
        float width;
        float multiplier;
        int soft;
        int hard;
    } cases[] = {
        {16, 5, 650, 325}, {20, 5, 640, 320}, {30, 3, 426, 213},
        {40, 2, 320, 160}, {10, 0, 180, 90},  {19.5f, 5, 641, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Level level = make_level({vec_t(0, 200), vec_t(100, 100), vec_t(100 + c.width, 100),
                                  vec_t(200 + c.width, 200)});
        // Set directly instead of through the random choice, so that width and multiplier can be
        // combined freely, even a narrow flat with none.
        level.segments[1].landing_score_factor = c.multiplier;
        const float centre = 100 + c.width / 2;

        Lander soft = make_lander(centre, 109.5f);
        soft.score = 1000;
        EXPECT_EQ(level_check_collisions(level, soft), LEVEL_LANDED);
        EXPECT_EQ(soft.last_landing_score, c.soft);
        EXPECT_EQ(soft.score, 1000 + c.soft);

        Lander hard = make_lander(centre, 109.5f, 0, vec_t(20, -20));
        hard.score = 1000;
        EXPECT_EQ(level_check_collisions(level, hard), LEVEL_LANDED_HARD);
        EXPECT_EQ(hard.last_landing_score, c.hard);
        EXPECT_EQ(hard.score, 1000 + c.hard);
    }
}

TEST_F(LevelTest, LanderOnItsSideCrashesWhateverTheRollLimit)
{
    // At 90 degrees both bottom corners lie at pos.x - 10: a span of zero.
    const Level level = wide_flat();
    // A limit of 360 lets any roll pass, so the crash in that round must come from the span of
    // zero and not from the angle.
    for (int roll_limit : {5, 360}) {
        SCOPED_TRACE(roll_limit);
        GAME.level_allowed_landing_roll = roll_limit;
        // The half keeps both bottom corners near 290.5, away from a whole number, where a tiny
        // rounding difference could truncate them to different values and give a span of 1.
        Lander lander = make_lander(300.5f, 104.5f, 90.0f);
        ASSERT_EQ(wrap(lander.box_lb.x), wrap(lander.box_rb.x));
        lander.score = 1000;
        EXPECT_EQ(level_check_collisions(level, lander), LEVEL_CRASHED);
        EXPECT_LT(lander.altitude, 0.0f);
        EXPECT_EQ(lander.score, 1000);
    }
}

TEST_F(LevelTest, JudgingWithoutACachedSegmentFails)
{
    const Level level = wide_flat();
    Lander lander = make_lander(300, 109.5f);
    // The level is const and still accepts this assignment, because the cache is a mutable field.
    // Judging a landing depends on an earlier search having filled it; with -1 it throws before
    // any score is credited.
    level.current_segment = -1;
    EXPECT_EQ(error_of([&] { level_check_landing(level, lander); }),
              "level_check_landing invalid segment index");
    EXPECT_EQ(lander.score, 0);
}

// ---- touchdowns across the seam ----

// 145 entries put one table step at 10 units. The run 140-141 ends on entry 142,
// so the final run 142-144 is emitted as 142 and 143, and 143 moves to x = 1440:
// the last segment is flat from 1420 to 1440. The first, 0-2, is flat from 0 to 20.
std::vector<int> flat_across_the_seam()
{
    std::vector<int> table = filler_table(145);
    fill(table, 0, 2, 100);
    // Needed to get entry 143 as a corner. A run that reaches the last entry yields no end point,
    // so without the split the stretch 142-144 would give only its first entry.
    fill(table, 140, 141, 200);
    fill(table, 142, 144, 100);
    return table;
}

// The same start; the end slopes down from 170 into the seam at the height of 100.
std::vector<int> flat_after_the_seam_only()
{
    std::vector<int> table = filler_table(145);
    fill(table, 0, 2, 100);
    table[143] = 170;
    // The last entry also sets the height at x = 0, so it must be 100 for the run at the start to
    // stay flat.
    table[144] = 100;
    return table;
}

struct SeamCase {
    const char* name;
    float x;
    int result;
    // The credit on top of the starting score; 0 stands for a crash, after which
    // last_landing_score must be unchanged.
    int score;
};

void check_seam_cases(const Level& level, const SeamCase* cases, size_t count)
{
    const float ground = entry_height(100);
    for (size_t i = 0; i < count; ++i) {
        const SeamCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // The bottom corners are 10 below pos.y, so over the flat they lie half a unit under the
        // ground. The value of ground holds only for tables whose flat stretches at the seam are
        // at 100, as in both callers.
        Lander lander = make_lander(c.x, ground + 9.5f);
        lander.score = 1000;
        lander.last_landing_score = 55;
        EXPECT_EQ(level_check_collisions(level, lander), c.result);
        EXPECT_LT(lander.altitude, 0.0f);
        EXPECT_EQ(lander.score, 1000 + c.score);
        EXPECT_EQ(lander.last_landing_score, c.score ? c.score : 55);
    }
}

TEST_F(LevelTest, TouchdownAcrossTheSeamJudgesLikeTheSameTouchdownBesideIt)
{
    const Level level = level_from_table(flat_across_the_seam(), make_lander(100, 900));
    const Segment& first = level.segments.front();
    const Segment& last = level.segments.back();
    ASSERT_TRUE(first.horizontal());
    ASSERT_TRUE(last.horizontal());
    ASSERT_EQ(first.begin.y, entry_height(100));
    ASSERT_EQ(last.end.y, entry_height(100));
    // The expected score of 140 rests on both widths being 20, so these are checked before any
    // landing is judged.
    ASSERT_EQ(first.end.x, 20.0f);
    ASSERT_EQ(last.begin.x, 1420.0f);

    // Both flats are 20 wide: 100 + 800 / 20 = 140.
    const SeamCase cases[] = {
        {"span 1439..9: 90 % after the seam", 1444.0f, LEVEL_LANDED, 140},
        {"the same from a negative x", 4.0f, LEVEL_LANDED, 140},
        {"moved 6 units right: 5..15", 1450.0f, LEVEL_LANDED, 140},
        {"span 1431..1: 90 % before the seam", 1436.0f, LEVEL_LANDED, 140},
        {"the same from a negative x", -4.0f, LEVEL_LANDED, 140},
        {"moved 6 units left: 1425..1435", 1430.0f, LEVEL_LANDED, 140},
        // Like two flat neighbours anywhere else: neither share is enough.
        {"span 1435..5: 50 / 50", 1440.0f, LEVEL_CRASHED, 0},
        {"span 1437..7: 30 / 70", 1442.0f, LEVEL_CRASHED, 0},
    };
    check_seam_cases(level, cases, std::size(cases));

    Lander hard = make_lander(1444.0f, entry_height(100) + 9.5f, 0, vec_t(-20, -10));
    EXPECT_EQ(level_check_collisions(level, hard), LEVEL_LANDED_HARD);
    // Half of the 140 a soft landing earns at the same spot, so the seam changes neither the speed
    // rule nor the halving.
    EXPECT_EQ(hard.last_landing_score, 70);
}

TEST_F(LevelTest, TouchdownAcrossTheSeamPartlyOverFlatGroundCrashes)
{
    const Level level = level_from_table(flat_after_the_seam_only(), make_lander(100, 900));
    ASSERT_TRUE(level.segments.front().horizontal());
    ASSERT_EQ(level.segments.front().end.x, 20.0f);
    ASSERT_FALSE(level.segments.back().horizontal());

    // Only the part of the span to the right of 1440 lies on flat ground, so moving the lander
    // left lowers the share from 9 units to 8, 6 and 2 of 10. Just the first exceeds 85 percent.
    const SeamCase cases[] = {
        {"span 1439..9: 90 % over the flat", 1444.0f, LEVEL_LANDED, 140},
        {"span 1438..8: 80 %", 1443.0f, LEVEL_CRASHED, 0},
        {"span 1436..6: 60 %", 1441.0f, LEVEL_CRASHED, 0},
        {"span 1432..2: 20 %", 1437.0f, LEVEL_CRASHED, 0},
    };
    check_seam_cases(level, cases, std::size(cases));
}

}  // namespace
