// Daily seeds: one per day, read back to the day, and never taken for a day
// when a start-up clock or a committed flight gives the seed.

#include <gtest/gtest.h>

#include <set>

#include "daily.h"
#include "fixture.h"
#include "replay.h"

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
    const int dates[][3] = {{1999, 12, 31}, {2200, 1, 1}, {2026, 2, 29}, {2100, 2, 29},
                            {2026, 4, 31},  {2026, 13, 1}, {2026, 0, 1},  {2026, 1, 0}};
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

TEST(DailyTest, TodayIsTheUtcDate)
{
    const struct {
        time_t now;
        int year, month, day;
    } clocks[] = {
        {0, 1970, 1, 1},
        {946684799, 1999, 12, 31},
        {946684800, 2000, 1, 1},
        {1797465599, 2026, 12, 16},  // the last second of that UTC day
        {1797465600, 2026, 12, 17},
    };
    for (const auto& clock : clocks) {
        int year = 0, month = 0, day = 0;
        ASSERT_TRUE(daily_today(clock.now, year, month, day)) << clock.now;
        EXPECT_EQ(year, clock.year) << clock.now;
        EXPECT_EQ(month, clock.month) << clock.now;
        EXPECT_EQ(day, clock.day) << clock.now;
    }
}

}  // namespace
