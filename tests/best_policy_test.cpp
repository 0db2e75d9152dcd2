// The best list's policy as a table: which scores enter, what leaves, where a
// flight ranks; flights that do not prove take no place and never leave.

#include <gtest/gtest.h>

#include "best_policy.h"

namespace {

// A record of a given score and day; `proven` unless said otherwise.
BestRecord flight(const std::string& name, int score, int day, bool proven = true)
{
    char date[32];
    std::snprintf(date, sizeof date, "2026-12-%02d 12:00:00", day);
    return {name, score, date, proven};
}

// Ten proven flights of 1000, 900 ... 100, named by their scores, older first.
std::vector<BestRecord> ten_proven()
{
    std::vector<BestRecord> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(flight("p" + std::to_string(1000 - 100 * i), 1000 - 100 * i, 1 + i));
    return records;
}

TEST(BestPolicy, WhoEntersAndWhoLeaves)
{
    std::vector<BestRecord> nine_fakes = {flight("genuine", 0, 17)};
    for (int n = 1; n <= 9; ++n)
        nine_fakes.push_back(flight("fake" + std::to_string(n), 99999, n, false));
    std::vector<BestRecord> nine_proven = ten_proven();
    nine_proven.pop_back();
    std::vector<BestRecord> ten_and_fakes = ten_proven();
    for (int n = 1; n <= 5; ++n)
        ten_and_fakes.push_back(flight("fake" + std::to_string(n), 99999, n, false));

    const struct {
        const char* name;
        std::vector<BestRecord> before;
        int score;
        bool enters;
        std::vector<std::string> leave;  // once the new flight has joined
    } cases[] = {
        {"the first flight", {}, 0, true, {}},
        {"one genuine and nine fakes: the genuine stays", nine_fakes, 154, true, {}},
        {"nine proven take any score, a tenth leaves none out", nine_proven, 0, true, {}},
        {"above the tenth pushes the tenth out", ten_proven(), 150, true, {"p100"}},
        {"one above the tenth", ten_proven(), 101, true, {"p100"}},
        {"a tie with the tenth stays out", ten_proven(), 100, false, {}},
        {"below all ten", ten_proven(), 99, false, {}},
        {"fakes above the ten are neither counted nor removed", ten_and_fakes, 150, true, {"p100"}},
        {"fakes beside ten proven leave a tie out", ten_and_fakes, 100, false, {}},
        {"only fakes", {flight("fake", 5000, 1, false)}, 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(best_policy_qualifies(c.before, c.score), c.enters);
        if (!c.enters)
            continue;
        std::vector<BestRecord> after = c.before;
        after.push_back(flight("new", c.score, 31));
        EXPECT_EQ(best_policy_beyond(after), c.leave);
    }
}

// Among equal scores the older flight keeps its place, and the name settles a
// tie of dates; records that do not prove are ordered too, but never leave.
TEST(BestPolicy, TiesKeepTheOlderFirst)
{
    std::vector<BestRecord> records = ten_proven();
    records.push_back(flight("p100-older", 100, 0));
    records.push_back(flight("p100-b", 100, 20));
    records.push_back(flight("p100-a", 100, 20));
    records.push_back(flight("fake", 0, 1, false));
    EXPECT_EQ(best_policy_beyond(records), (std::vector<std::string>{"p100", "p100-a", "p100-b"}));

    best_policy_order(records);
    std::vector<std::string> names;
    for (const BestRecord& record : records)
        names.push_back(record.name);
    EXPECT_EQ(names, (std::vector<std::string>{"p1000", "p900", "p800", "p700", "p600", "p500", "p400", "p300",
                                               "p200", "p100-older", "p100", "p100-a", "p100-b", "fake"}));
}

TEST(BestPolicy, RankCountsOnlyProvenFlights)
{
    const std::vector<BestRecord> records = {flight("fake", 9999, 1, false), flight("a", 500, 2),
                                             flight("b", 500, 1), flight("c", 0, 3)};
    const struct {
        const char* name;
        size_t rank;
    } cases[] = {{"b", 1}, {"a", 2}, {"c", 3}, {"fake", 0}, {"gone", 0}};
    for (const auto& c : cases) {
        size_t count = 99;
        EXPECT_EQ(best_policy_rank(records, c.name, count), c.rank) << c.name;
        EXPECT_EQ(count, 3u) << c.name;
    }
}

TEST(BestPolicy, AQuitGameIsOfferedWithPointsInPlay)
{
    const struct {
        bool in_play;
        int score;
        bool offered;
    } cases[] = {{true, 1, true}, {true, 644, true}, {true, 0, false}, {false, 644, false}, {false, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(best_policy_offers_quit(c.in_play, c.score), c.offered) << c.in_play << " " << c.score;
}

}  // namespace
