// Daily seeds: one per day, read back to the day, and never taken for a day
// when a start-up clock or a committed flight gives the seed; today by the UTC
// date in every time zone; and the day's launch point along the terrain.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "daily.h"
#include "fixture.h"
#include "game.h"
#include "replay.h"
#include "time_zone.h"

namespace {

TEST(DailyTest, SeedsReadBackToTheirDay)
{
    const struct {
        const char* name;
        int year, month, day;
    } dates[] = {
        {"first day", 2000, 1, 1},
        {"leap day of a 400th year", 2000, 2, 29},
        {"end of a leap year", 2000, 12, 31},
        {"a plain year", 2023, 3, 1},
        {"today's kind of date", 2026, 12, 17},
        {"leap day", 2028, 2, 29},
        {"not leap: 2100 is a century", 2100, 3, 1},
        {"last day", 2199, 12, 31},
    };
    for (const auto& date : dates) {
        SCOPED_TRACE(date.name);
        const unsigned seed = daily_seed(date.year, date.month, date.day);
        EXPECT_EQ(seed, daily_seed(date.year, date.month, date.day));
        int year = 0, month = 0, day = 0;
        ASSERT_TRUE(daily_day_of_seed(seed, year, month, day));
        EXPECT_EQ(year, date.year);
        EXPECT_EQ(month, date.month);
        EXPECT_EQ(day, date.day);
    }
}

TEST(DailyTest, EveryDayHasItsOwnSeed)
{
    std::set<unsigned> seeds;
    int days = 0;
    for (int year = DAILY_FIRST_YEAR; year <= DAILY_LAST_YEAR; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                const unsigned seed = daily_seed(year, month, day);
                if (seed == 0)
                    continue;
                ++days;
                seeds.insert(seed);
                int y = 0, m = 0, d = 0;
                ASSERT_TRUE(daily_day_of_seed(seed, y, m, d)) << year << "-" << month << "-" << day;
                ASSERT_TRUE(y == year && m == month && d == day) << year << "-" << month << "-" << day;
            }
        }
    }
    // 200 years of 365 days and 49 leap days (2100 is no leap year).
    EXPECT_EQ(days, 200 * 365 + 49);
    EXPECT_EQ(seeds.size(), static_cast<size_t>(days));
}

TEST(DailyTest, DatesThatAreNoDayHaveNoSeed)
{
    const int dates[][3] = {{1999, 12, 31}, {2200, 1, 1},  {2026, 2, 29},  {2100, 2, 29}, {2028, 2, 30},
                            {2000, 2, 30},  {2026, 4, 31}, {2026, 13, 1},  {2026, 0, 1},  {2026, 1, 0},
                            {2026, 1, 32},  {2199, 12, 32}, {2199, 13, 1}, {2000, 0, 31}, {-2026, 1, 1},
                            {2026, -1, 1},  {2026, 1, -1}, {0, 0, 0}};
    for (const auto& date : dates)
        EXPECT_EQ(daily_seed(date[0], date[1], date[2]), 0u) << date[0] << "-" << date[1] << "-" << date[2];
}

TEST(DailyTest, OtherSeedsReadAsNoDay)
{
    int year = -1, month = -1, day = -1;
    // A start-up clock's milliseconds, and the seeds of random 32-bit
    // neighbours of daily seeds.
    for (unsigned seed = 0; seed <= 100000; ++seed)
        ASSERT_FALSE(daily_day_of_seed(seed, year, month, day)) << seed;
    const unsigned today = daily_seed(2026, 12, 17);
    for (unsigned seed : {today + 1, today - 1, today ^ 0x40000000u, 0xFFFFFFFFu, 0x80000000u})
        EXPECT_FALSE(daily_day_of_seed(seed, year, month, day)) << seed;
    EXPECT_EQ(year, -1) << "a refused seed leaves the date alone";

    for (const char* path : {"data/replays/crash.replay", "data/replays/game.replay",
                             "data/replays/landing.replay", "tests/flights/window.replay"}) {
        Replay replay;
        std::string error;
        ASSERT_TRUE(replay_read(path, replay, error)) << error;
        EXPECT_FALSE(daily_day_of_seed(replay.seed, year, month, day)) << path;
    }
}

TEST(DailyTest, LeapDaysAndTheLastLeapYearHaveSeeds)
{
    for (int year : {2000, 2004, 2096, 2104, 2196})
        EXPECT_NE(daily_seed(year, 2, 29), 0u) << year;
    EXPECT_NE(daily_seed(2196, 12, 31), daily_seed(2197, 1, 1));
}

// Seeds of the right form whose day lies past 2199-12-31 (or that lack the top
// bit) are made by no date: a sample of the top half, every seed that reads as
// a day is that day's own seed.
TEST(DailyTest, EverySeedReadAsADayIsThatDaysSeed)
{
    int read = 0;
    for (unsigned low = 0; low < 0x80000000u; low += 509u) {
        const unsigned seed = 0x80000000u | low;
        int year = 0, month = 0, day = 0;
        if (!daily_day_of_seed(seed, year, month, day))
            continue;
        ++read;
        ASSERT_EQ(daily_seed(year, month, day), seed) << "read as " << year << "-" << month << "-" << day;
    }
    // About one in 29 400 of them is a day: the sample did meet days.
    EXPECT_GT(read, 50);

    for (int month = 1; month <= 12; ++month) {
        int year = 0, m = 0, day = 0;
        const unsigned seed = daily_seed(2026, month, 1);
        EXPECT_FALSE(daily_day_of_seed(seed & 0x7FFFFFFFu, year, m, day)) << "without the top bit: " << month;
    }
}

// The day is the UTC date wherever the player is: in zones 14 hours ahead and
// 12 behind (the farthest there are), each clock below falls on another local
// date. Written as POSIX rules, which need no zone database (the armel
// sysroot has none).
TEST(DailyTest, TodayIsTheUtcDate)
{
    const struct {
        time_t now;
        int year, month, day;
    } clocks[] = {
        {0, 1970, 1, 1},
        {946684799, 1999, 12, 31},
        {946684800, 2000, 1, 1},
        {1797415200, 2026, 12, 16},  // local midnight of the 17th at +14
        {1797465599, 2026, 12, 16},  // the last second of that UTC day
        {1797465600, 2026, 12, 17},
        {1797508799, 2026, 12, 17},  // local 23:59:59 of the 16th at -12
    };
    const struct {
        const char* zone;
        int utc_hour_of_local_midnight;  // the UTC hour when the local day begins
    } zones[] = {
        {"UTC0", 0},
        {"<+14>-14", 10},
        {"<-12>+12", 12},
    };
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.zone);
        TimeZone in(zone.zone);
        // The zone did take: the local clock is that far from UTC.
        const time_t midnight = 1797465600 - (24 - zone.utc_hour_of_local_midnight) % 24 * 3600;
        struct tm local;
        ASSERT_NE(localtime_r(&midnight, &local), nullptr);
        ASSERT_EQ(local.tm_hour, 0);
        ASSERT_EQ(local.tm_min, 0);
        for (const auto& clock : clocks) {
            int year = 0, month = 0, day = 0;
            ASSERT_TRUE(daily_today(clock.now, year, month, day)) << clock.now;
            EXPECT_EQ(year, clock.year) << clock.now;
            EXPECT_EQ(month, clock.month) << clock.now;
            EXPECT_EQ(day, clock.day) << clock.now;
        }
    }
}

class DailyLaunch : public ::testing::Test {
protected:
    void SetUp() override { game_set_defaults(); }
    void TearDown() override { game_set_defaults(); }
};

// The same place for everyone on a day, on every platform: pinned.
TEST_F(DailyLaunch, EachDayHasItsPlaceAlongTheTerrain)
{
    const struct {
        int year, month, day;
        float x;
    } days[] = {
        {2000, 1, 1, 0.0f},      {2000, 1, 2, 889.0f},     {2000, 1, 3, 338.0f},   {2000, 11, 7, 1439.0f},
        {2026, 1, 1, 113.0f},    {2026, 12, 17, 223.0f},   {2026, 12, 18, 1112.0f}, {2028, 2, 29, 254.0f},
        {2199, 12, 31, 1432.0f},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(testing::Message() << day.year << "-" << day.month << "-" << day.day);
        const unsigned seed = daily_seed(day.year, day.month, day.day);
        EXPECT_EQ(daily_launch_x(seed), day.x);
        EXPECT_EQ(daily_launch_x(seed), day.x) << "asked again";
    }
}

TEST_F(DailyLaunch, EveryDayOfAYearHasAnotherPlace)
{
    std::set<float> places;
    float before = -1.0f;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
            const unsigned seed = daily_seed(2026, month, day);
            if (seed == 0)
                continue;
            const float x = daily_launch_x(seed);
            EXPECT_GE(x, 0.0f);
            EXPECT_LT(x, static_cast<float>(GAME.level_map_width));
            // Days in a row lie far apart: no neighbour's flight nearly fits.
            if (before >= 0.0f) {
                const float apart = std::fabs(x - before);
                EXPECT_GE(std::fmin(apart, static_cast<float>(GAME.level_map_width) - apart), 300.0f)
                    << month << "-" << day;
            }
            before = x;
            places.insert(x);
        }
    }
    EXPECT_EQ(places.size(), 365u);
}

TEST_F(DailyLaunch, OtherSeedsLaunchAtTheDefaultPlace)
{
    for (unsigned seed : {0u, 1u, 2u, 3u, 6u, 2140694758u, 0x80000000u, 0xFFFFFFFFu,
                          daily_seed(2026, 12, 17) ^ 1u})
        EXPECT_EQ(daily_launch_x(seed), 110.0f) << seed;
}

// The game takes the place from the seed it starts with, for its first lander,
// every relaunch and a new game; another start puts the default back.
TEST_F(DailyLaunch, EveryLanderOfADaysGameLaunchesThere)
{
    const unsigned day = daily_seed(2026, 12, 18);
    for (unsigned seed : {day, 6u, day}) {
        SCOPED_TRACE(seed);
        game_reset();
        game_start(seed);
        const float x = seed == day ? 1112.0f : 110.0f;
        EXPECT_EQ(LANDER.pos.x, x);
        EXPECT_EQ(LANDER.pos.y, 1000.0f);
        EXPECT_EQ(LANDER.vel.x, 90.0f);
        LANDER.pos = vec_t(3.0f, 4.0f);
        game_launch_lander(false);
        EXPECT_EQ(LANDER.pos.x, x);
        game_launch_lander(true);
        EXPECT_EQ(LANDER.pos.x, x);
    }
    game_reset();
}

}  // namespace
