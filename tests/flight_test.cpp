// The life of a flight over a store of kept flights held in memory: a game's
// end and the ten best, a quit with points, watching to the end, a kept
// flight watched from its own game, and the game brought back after a proof.

#include <gtest/gtest.h>

#include <SDL/SDL_framerate.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "daily.h"
#include "fixture.h"
#include "flight.h"
#include "game.h"
#include "kept.h"
#include "proof.h"
#include "replay.h"
#include "replay_tool.h"

namespace {

// The store that the front ends keep on disk or in a browser's storage.
struct StoredFlight {
    BestRecord record;
    Replay flight;
};
std::vector<StoredFlight> STORE;
int STORED_COUNT = 0;

}  // namespace

std::vector<BestRecord> kept_records()
{
    std::vector<BestRecord> records;
    for (const StoredFlight& stored : STORE)
        records.push_back(stored.record);
    return records;
}

std::string kept_add(const Replay& flight, int score)
{
    const std::string name = "kept" + std::to_string(++STORED_COUNT);
    // Newer than every hand-made record.
    STORE.push_back({{name, score, "2026-12-31 23:59:59", true}, flight});
    return name;
}

void kept_remove(const std::vector<std::string>& names)
{
    STORE.erase(std::remove_if(STORE.begin(), STORE.end(),
                               [&](const StoredFlight& stored) {
                                   return std::find(names.begin(), names.end(), stored.record.name) != names.end();
                               }),
                STORE.end());
}

namespace {

BestRecord record(const std::string& name, int score, bool proven = true)
{
    return {name, score, "2026-12-01 12:00:00", proven};
}

// Ten proven flights of 1000, 900 ... 100, named by their scores.
std::vector<BestRecord> ten_proven()
{
    std::vector<BestRecord> records;
    for (int score = 1000; score >= 100; score -= 100)
        records.push_back(record("p" + std::to_string(score), score));
    return records;
}

void fill_store(const std::vector<BestRecord>& records)
{
    STORE.clear();
    STORED_COUNT = 0;
    for (const BestRecord& kept : records)
        STORE.push_back({kept, Replay()});
}

std::vector<std::string> stored_names()
{
    std::vector<std::string> names;
    for (const StoredFlight& stored : STORE)
        names.push_back(stored.record.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The flight as its file holds it, for comparing two flights whole.
std::string text_of(const Replay& flight)
{
    std::string text;
    replay_format(flight, text);
    return text;
}

Replay read_flight(const char* path)
{
    Replay flight;
    std::string error;
    EXPECT_TRUE(replay_read(path, flight, error)) << error;
    return flight;
}

// The committed landing (644 points) flown on to its game over, then a second
// game to its first crash; made once.
const TwoGameFlight& two_games()
{
    static const TwoGameFlight made = two_game_flight();
    return made;
}

// Plays frames [from, to) of `flight` through the player's steps, as if the
// player held those keys; stops at the first step with an outcome.
FlightStep play_frames(Flight& flight, const Replay& frames, size_t from, size_t to)
{
    FlightStep step;
    ReplayFrame frame;
    for (size_t index = from; index < to && step.outcome == FLIGHT_NOTHING; ++index) {
        replay_frame(frames, index, frame);
        replay_apply_frame(frame);
        step = flight_step(flight);
    }
    return step;
}

class FlightTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Played headless before any game of the tests starts.
        two_games();
    }
    void SetUp() override
    {
        STORE.clear();
        STORED_COUNT = 0;
    }
    void TearDown() override
    {
        replay_record(nullptr);
        game_cleanup();
    }

    Flight flight_;
};

TEST_F(FlightTest, AGameOverEntersTheTenOrNot)
{
    std::vector<BestRecord> ten_and_fakes = ten_proven();
    for (int n = 1; n <= 3; ++n)
        ten_and_fakes.push_back(record("fake" + std::to_string(n), 99999, false));
    std::vector<BestRecord> ten_above = ten_proven();
    for (BestRecord& kept : ten_above)
        kept.score += 1000;
    std::vector<BestRecord> tenth_ties = ten_above;
    tenth_ties.back().score = 644;

    const struct {
        const char* name;
        std::vector<BestRecord> before;
        bool kept;
        std::vector<std::string> gone;
    } cases[] = {
        {"an empty list takes it", {}, true, {}},
        {"fewer than ten take it", {record("a", 5000), record("b", 9000)}, true, {}},
        {"the tenth proven leaves", ten_proven(), true, {"p100"}},
        {"flights that do not prove take no place and stay", ten_and_fakes, true, {"p100"}},
        {"ten better keep it out", ten_above, false, {}},
        {"a tie with the tenth keeps it out", tenth_ties, false, {}},
    };
    const TwoGameFlight& two = two_games();
    for (const auto& c : cases) {
        fill_store(c.before);
        std::vector<std::string> expected;
        for (const BestRecord& kept : c.before) {
            if (std::find(c.gone.begin(), c.gone.end(), kept.name) == c.gone.end())
                expected.push_back(kept.name);
        }
        flight_start_play(flight_, two.flight.seed);
        const FlightStep step = play_frames(flight_, two.flight, 0, static_cast<size_t>(two.second_start));
        EXPECT_EQ(step.outcome, FLIGHT_GAME_ENDED) << c.name;
        EXPECT_EQ(step.score, 644) << c.name;
        EXPECT_EQ(GAME_MODE, GAME_OVER) << c.name;
        EXPECT_TRUE(flight_running(flight_)) << c.name;
        if (c.kept) {
            expected.push_back("kept1");
            ASSERT_EQ(flight_.kept, std::vector<std::string>{"kept1"}) << c.name;
            // What is stored is the flight played so far, the keys as held.
            const Replay& stored = STORE.back().flight;
            EXPECT_EQ(stored.seed, two.flight.seed) << c.name;
            EXPECT_EQ(frames_of(stored).size(), static_cast<size_t>(step.frame + 1)) << c.name;
            EXPECT_EQ(frames_of(stored).back().held, frame_at(two.flight, step.frame).held) << c.name;
        } else {
            EXPECT_TRUE(flight_.kept.empty()) << c.name;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored_names(), expected) << c.name;
        replay_record(nullptr);
        game_cleanup();
    }
}

// A game over is offered once: the frames after it, back to the title and on
// into the next game, keep nothing more.
TEST_F(FlightTest, AGameOverIsOfferedOnce)
{
    const TwoGameFlight& two = two_games();
    flight_start_play(flight_, two.flight.seed);
    FlightStep step = play_frames(flight_, two.flight, 0, static_cast<size_t>(two.second_start));
    ASSERT_EQ(step.outcome, FLIGHT_GAME_ENDED);
    step = play_frames(flight_, two.flight, static_cast<size_t>(step.frame + 1), replay_frame_count(two.flight));
    EXPECT_EQ(step.outcome, FLIGHT_NOTHING);
    EXPECT_EQ(step.frame + 1, static_cast<int>(replay_frame_count(two.flight)));
    EXPECT_EQ(STORE.size(), 1u);
}

// Return, a closed window or a signal ends the flight; a game in play with
// points is offered to the list as a game over is, nothing else is.
TEST_F(FlightTest, QuittingAGameWithPointsOffersIt)
{
    const Replay landing = read_flight("data/replays/landing.replay");
    const Replay crash = read_flight("data/replays/crash.replay");
    const Replay title;
    const struct {
        const char* name;
        const Replay& flight;
        bool between_frames;  // the quit comes from a signal, not the frame's events
        FlightOutcome outcome;
        int score;
    } cases[] = {
        {"Return with 644 points", landing, false, FLIGHT_GAME_ENDED, 644},
        {"a signal with 644 points", landing, true, FLIGHT_GAME_ENDED, 644},
        {"Return in play without points", crash, false, FLIGHT_NOTHING, 0},
        {"Return at the title", title, false, FLIGHT_NOTHING, 0},
        {"a signal at the title", title, true, FLIGHT_NOTHING, 0},
    };
    for (const auto& c : cases) {
        STORE.clear();
        flight_start_play(flight_, c.flight.seed);
        play_frames(flight_, c.flight, 0, replay_frame_count(c.flight));
        const size_t played = replay_frame_count(flight_.recorded);
        if (c.between_frames)
            game_quit();
        else
            test_push_key(SDLK_RETURN);
        const FlightStep step = flight_step(flight_);
        EXPECT_EQ(step.outcome, c.outcome) << c.name;
        EXPECT_EQ(step.score, c.score) << c.name;
        // A quit between frames runs none.
        EXPECT_EQ(step.frame, c.between_frames ? -1 : static_cast<int>(played)) << c.name;
        EXPECT_FALSE(flight_running(flight_)) << c.name;
        EXPECT_EQ(STORE.size(), c.outcome == FLIGHT_GAME_ENDED ? 1u : 0u) << c.name;
        if (!STORE.empty()) {
            EXPECT_EQ(STORE.back().record.score, 644) << c.name;
            EXPECT_EQ(replay_frame_count(STORE.back().flight), played + (c.between_frames ? 0 : 1)) << c.name;
        }
        // A stopped flight runs nothing more.
        EXPECT_EQ(flight_step(flight_).frame, -1) << c.name;
        replay_record(nullptr);
        game_cleanup();
    }
}

TEST_F(FlightTest, ARecordingCutAtItsLimitIsNotKept)
{
    flight_.recorded.codes.assign(REPLAY_MAX_FRAMES, 0);
    EXPECT_FALSE(flight_keep_if_best(flight_, 5000));
    EXPECT_TRUE(STORE.empty());
    flight_.recorded.codes.pop_back();
    EXPECT_TRUE(flight_keep_if_best(flight_, 5000));
    EXPECT_EQ(stored_names(), std::vector<std::string>{"kept1"});
}

TEST_F(FlightTest, WatchingEndsWithTheWatchedFlight)
{
    const Replay crash = read_flight("data/replays/crash.replay");
    const int count = static_cast<int>(replay_frame_count(crash));
    flight_start_watch(flight_, crash, 0, false);
    std::vector<int> frames;
    FlightStep step;
    while (flight_running(flight_)) {
        step = flight_step(flight_);
        frames.push_back(step.frame);
        ASSERT_LE(static_cast<int>(frames.size()), count) << "watching runs past the flight";
    }
    EXPECT_EQ(step.outcome, FLIGHT_WATCH_ENDED);
    EXPECT_EQ(frames.size(), static_cast<size_t>(count));
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), count - 1);
    // Watching records nothing unless asked and keeps nothing.
    EXPECT_EQ(replay_frame_count(flight_.recorded), 0u);
    EXPECT_TRUE(STORE.empty());
}

TEST_F(FlightTest, AWatchedFlightRecordedIsTheSameFlight)
{
    const Replay landing = read_flight("data/replays/landing.replay");
    flight_start_watch(flight_, landing, 0, true);
    while (flight_running(flight_))
        flight_step(flight_);
    replay_record(nullptr);
    EXPECT_EQ(text_of(flight_.recorded), text_of(landing));
}

// A kept flight holds its whole run; watching it starts at the launch of its
// own game, the last one.
TEST_F(FlightTest, WatchingAKeptFlightStartsAtItsOwnGamesLaunch)
{
    const TwoGameFlight& two = two_games();
    const size_t first_shown = flight_first_shown(two.flight);
    EXPECT_EQ(first_shown, static_cast<size_t>(two.second_start));
    EXPECT_EQ(flight_first_shown(read_flight("data/replays/landing.replay")), 0u);
    flight_start_watch(flight_, two.flight, first_shown, false);
    const FlightStep step = flight_step(flight_);
    EXPECT_EQ(step.frame, two.second_start);
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
}

// Something else that ran the game (a proof) leaves the flight's game where it
// was once resumed, and the recording goes on from there.
TEST_F(FlightTest, AResumedFlightGoesOnWhereItWas)
{
    const Replay landing = read_flight("data/replays/landing.replay");
    flight_start_play(flight_, landing.seed);
    play_frames(flight_, landing, 0, 900);
    std::string before, after;
    replay_state_line(before, 0);
    FlightProof proof;
    proof_of_flight(read_flight("data/replays/crash.replay"), proof);
    flight_resume(flight_);
    replay_state_line(after, 0);
    EXPECT_EQ(after, before);
    play_frames(flight_, landing, 900, replay_frame_count(landing));
    replay_record(nullptr);
    EXPECT_EQ(text_of(flight_.recorded), text_of(landing));
    EXPECT_EQ(LANDER.score, 644);
}

TEST_F(FlightTest, TheFarewellNamesTheBestKeptThatStillProves)
{
    flight_.kept = {"mine1", "mine2"};
    const struct {
        const char* name;
        std::vector<BestRecord> records;
        bool found;
        std::string best;
        size_t rank, count;
    } cases[] = {
        {"the better of two", {record("old", 900), record("mine1", 500), record("mine2", 700)}, true, "mine2", 2, 3},
        {"one changed since", {record("old", 900), record("mine1", 500), record("mine2", 700, false)}, true, "mine1",
         2, 2},
        {"none left", {record("old", 900)}, false, "", 0, 1},
    };
    for (const auto& c : cases) {
        BestRecord best;
        size_t rank = 99, count = 99;
        EXPECT_EQ(flight_best_kept(flight_, c.records, best, rank, count), c.found) << c.name;
        EXPECT_EQ(best.name, c.best) << c.name;
        EXPECT_EQ(rank, c.rank) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
}

TEST_F(FlightTest, OnlyAFlightWithALaunchIsOne)
{
    const struct {
        const char* name;
        std::vector<ReplayFrame> frames;
        bool launched;
    } cases[] = {
        {"no frames", {}, false},
        {"the title watched, keys turned", {{"", ""}, {"LU", "P"}, {"R", "s"}}, false},
        {"a start held", {{"", ""}, {"C", ""}, {"U", ""}}, true},
        {"a start among other keys, as a pad's", {{"UC", ""}}, true},
    };
    for (const auto& c : cases) {
        Replay flight;
        set_frames(flight, c.frames);
        EXPECT_EQ(flight_launched(flight), c.launched) << c.name;
    }
}

TEST_F(FlightTest, TheDaysSeedComesFromTheUtcDate)
{
    const struct {
        const char* name;
        time_t now;
        unsigned seed;
    } cases[] = {
        {"2026-12-18 23:59:59 UTC", 1797638399, daily_seed(2026, 12, 18)},
        {"2026-12-19 00:00:00 UTC", 1797638400, daily_seed(2026, 12, 19)},
        {"1990: no daily terrain", 631152000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flight_day_seed(c.now), c.seed) << c.name;
}

// game_main_loop() shows every frame it runs: a committed flight watched to
// its end leaves on the screen the picture that replay_frame writes of its
// last frame.
TEST_F(FlightTest, AWatchedFlightEndsOnThePictureOfItsLastFrame)
{
    const Replay crash = read_flight("data/replays/crash.replay");
    flight_start_watch(FLIGHT, crash, 0, false);
    // As fast as the pacer goes: the frames are the same at any pace.
    SDL_setFramerate(&FPS_MANAGER, FPS_UPPER_LIMIT);
    game_main_loop();
    EXPECT_FALSE(flight_running(FLIGHT));
    std::vector<Uint32> watched;
    for (int y = 0; y < DISPLAY->h; ++y) {
        for (int x = 0; x < DISPLAY->w; ++x)
            watched.push_back(test_pixel(x, y));
    }
    game_cleanup();
    replay_tool_draw_last(crash);
    std::vector<Uint32> last;
    for (int y = 0; y < DISPLAY->h; ++y) {
        for (int x = 0; x < DISPLAY->w; ++x)
            last.push_back(test_pixel(x, y));
    }
    ASSERT_EQ(watched.size(), last.size());
    EXPECT_TRUE(watched == last) << "the watched flight's last picture is not its last frame's";
    EXPECT_NE(std::count(last.begin(), last.end(), 0u), static_cast<long>(last.size())) << "a black picture";
}

}  // namespace
