// Proofs of the committed flights against what their committed dumps show:
// every touchdown and crash where the dump's mode, collision and scores say
// so, and the score the last game ended with.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "daily.h"
#include "fixture.h"
#include "proof.h"

namespace {

struct DumpLine {
    int mode;
    int collision;
    int score;
    int last;
};

// The dump's lines by frame index: mode, collision, score and last landing score.
std::map<int, DumpLine> read_dump(const std::string& path)
{
    std::map<int, DumpLine> lines;
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int index = 0;
        words >> index;
        DumpLine fields = {};
        std::string word;
        while (words >> word) {
            if (word == "mode")
                words >> fields.mode;
            else if (word == "col")
                words >> fields.collision;
            else if (word == "score")
                words >> fields.score >> word >> fields.last;
        }
        lines[index] = fields;
    }
    return lines;
}

class ProofTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

TEST_F(ProofTest, CommittedFlightsAgreeWithTheirDumps)
{
    const struct {
        const char* name;
        size_t landings;
        size_t crashes;
    } flights[] = {
        {"landing", 1, 0},
        {"crash", 0, 1},
        {"game", 0, 0},  // counted from the dump below
    };
    for (const auto& flight : flights) {
        SCOPED_TRACE(flight.name);
        Replay replay;
        std::string error;
        ASSERT_TRUE(replay_read(std::string("data/replays/") + flight.name + ".replay", replay, error)) << error;
        const std::map<int, DumpLine> dump = read_dump(std::string("tests/replays/") + flight.name + ".dump");
        ASSERT_FALSE(dump.empty());
        FlightProof proof;
        proof_of_flight(replay, proof);

        EXPECT_EQ(proof.seed, replay.seed);
        EXPECT_EQ(proof.frames, dump.rbegin()->first + 1);

        // Every wait that the dump shows starting (its first dumped frame, at
        // most four frames after the touch) is one touch of the proof.
        std::vector<int> waits;
        int before = -1;
        for (const auto& [index, line] : dump) {
            if (line.mode == GAME_WAIT && before != GAME_WAIT && before != GAME_PAUSE)
                waits.push_back(index);
            before = line.mode;
        }
        EXPECT_EQ(waits.size(), proof.landings.size() + proof.crashes.size());
        if (std::string(flight.name) != "game") {
            EXPECT_EQ(proof.landings.size(), flight.landings);
            EXPECT_EQ(proof.crashes.size(), flight.crashes);
        }

        int score = 0;
        for (const ProofLanding& landing : proof.landings) {
            SCOPED_TRACE("landing at frame " + std::to_string(landing.frame));
            const auto after = dump.lower_bound(landing.frame);
            ASSERT_NE(after, dump.end());
            EXPECT_LE(after->first - landing.frame, 3);
            EXPECT_EQ(after->second.mode, GAME_WAIT);
            EXPECT_TRUE(after->second.collision == LEVEL_LANDED || after->second.collision == LEVEL_LANDED_HARD);
            EXPECT_EQ(after->second.last, landing.points);
            // A pad's points are its multiplier's hundreds over a base of 100
            // and a bonus for a narrow pad; a hard landing halves them.
            const int whole = after->second.collision == LEVEL_LANDED_HARD ? landing.points * 2 : landing.points;
            EXPECT_TRUE(landing.multiplier == 0 || landing.multiplier == 2 || landing.multiplier == 3 ||
                        landing.multiplier == 5);
            EXPECT_GE(whole, 100 * landing.multiplier + 100);
            EXPECT_LT(whole, 100 * landing.multiplier + 302);
            score = after->second.score;
        }
        for (int crash : proof.crashes) {
            SCOPED_TRACE("crash at frame " + std::to_string(crash));
            const auto after = dump.lower_bound(crash);
            ASSERT_NE(after, dump.end());
            EXPECT_LE(after->first - crash, 3);
            EXPECT_EQ(after->second.mode, GAME_WAIT);
            EXPECT_EQ(after->second.collision, LEVEL_CRASHED);
        }
        // The last game's score: the last dumped line of a game, not the title.
        for (const auto& [index, line] : dump) {
            if (line.mode != GAME_IDLE)
                score = line.score;
        }
        EXPECT_EQ(proof.score, score);
    }
}

// The committed flights are of one game each: their lines stay as they were.
TEST_F(ProofTest, CommittedFlightsLinesStay)
{
    const struct {
        const char* path;
        const char* line;
    } flights[] = {
        {"data/replays/landing.replay", "seed 6 frames 1794 landed 1668 x5 644 score 644 fuel 787\n"},
        {"data/replays/crash.replay", "seed 2 frames 260 crashed 134 score 0 fuel 960\n"},
        {"data/replays/game.replay",
         "seed 3 frames 4574 crashed 265 crashed 632 crashed 999 crashed 1366 crashed 1733 crashed 2100 "
         "crashed 2467 crashed 2834 crashed 3201 crashed 3568 crashed 3935 crashed 4332 score 0 fuel 0\n"},
        {"tests/flights/window.replay", "seed 2140694758 frames 347 score 0 fuel 950\n"},
    };
    for (const auto& flight : flights) {
        FlightProof proof;
        std::string failure, line;
        ASSERT_TRUE(proof_of_file(flight.path, proof, failure)) << failure;
        EXPECT_EQ(proof.game_start, 0) << flight.path;
        proof_format(proof, line);
        EXPECT_EQ(line, flight.line);
    }
}

TEST_F(ProofTest, LandingFlightLandsOnAMultiplyingPad)
{
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read("data/replays/landing.replay", replay, error)) << error;
    FlightProof proof;
    proof_of_flight(replay, proof);
    ASSERT_EQ(proof.landings.size(), 1u);
    EXPECT_GE(proof.landings[0].multiplier, 2);
    EXPECT_EQ(proof.score, proof.landings[0].points);
    EXPECT_GT(proof.fuel, 0);
}

TEST_F(ProofTest, FormatIsOneLineThatScriptsParse)
{
    FlightProof proof;
    proof.seed = 1234;
    proof.frames = 5400;
    proof.landings = {{812, 2, 312}, {2010, 5, 280}};
    proof.crashes = {100, 3100};
    proof.score = 592;
    proof.fuel = 17;
    std::string line;
    proof_format(proof, line);
    EXPECT_EQ(line, "seed 1234 frames 5400 crashed 100 landed 812 x2 312 landed 2010 x5 280 crashed 3100 "
                    "score 592 fuel 17\n");

    proof.game_start = 1;
    proof_format(proof, line);
    EXPECT_EQ(line, "seed 1234 frames 5400 game 1 crashed 100 landed 812 x2 312 landed 2010 x5 280 crashed 3100 "
                    "score 592 fuel 17\n");

    proof = FlightProof();
    proof.seed = daily_seed(2026, 12, 17);
    proof.frames = 9;
    proof.game_start = 4;
    proof_format(proof, line);
    EXPECT_EQ(line, "seed " + std::to_string(proof.seed) + " day 2026-12-17 frames 9 game 4 score 0 fuel 0\n");

    proof = FlightProof();
    proof.seed = daily_seed(2026, 12, 17);
    proof_format(proof, line);
    EXPECT_EQ(line, "seed " + std::to_string(proof.seed) + " day 2026-12-17 frames 0 score 0 fuel 0\n");
}

// A kept flight holds its whole run; the proof gives the last game's launch,
// its touches and its score, not the earlier game's landing.
TEST_F(ProofTest, TheLastGameIsTheFlightsOwn)
{
    const TwoGameFlight made = two_game_flight();
    FlightProof proof;
    proof_of_flight(made.flight, proof);
    EXPECT_EQ(proof.frames, static_cast<int>(replay_frame_count(made.flight)));
    EXPECT_EQ(proof.game_start, made.second_start);
    EXPECT_TRUE(proof.landings.empty()) << "the first game's landing at " << proof.landings[0].frame;
    EXPECT_EQ(proof.crashes, std::vector<int>{made.second_crash});
    EXPECT_EQ(proof.score, 0);
    EXPECT_EQ(proof.fuel, made.fuel);
    std::string line;
    proof_format(proof, line);
    EXPECT_EQ(line, "seed 6 frames " + std::to_string(proof.frames) + " game " + std::to_string(made.second_start) +
                        " crashed " + std::to_string(made.second_crash) + " score 0 fuel " +
                        std::to_string(made.fuel) + "\n");

    // Cut in the second game's first frame: that game has just begun.
    Replay cut = made.flight;
    replay_keep_frames(cut, static_cast<size_t>(made.second_start) + 1);
    proof_of_flight(cut, proof);
    EXPECT_EQ(proof.game_start, made.second_start);
    EXPECT_TRUE(proof.landings.empty());
    EXPECT_TRUE(proof.crashes.empty());
    // Cut before it: the first game is the flight's only one, landing included.
    replay_keep_frames(cut, static_cast<size_t>(made.second_start));
    proof_of_flight(cut, proof);
    EXPECT_EQ(proof.game_start, 0);
    ASSERT_EQ(proof.landings.size(), 1u);
    EXPECT_EQ(proof.landings[0].frame, 1668);
    EXPECT_EQ(proof.landings[0].points, 644);
}

// Proving opens no device and reads no sound file: it runs from any working
// directory, and plays each committed flight to the same state, frame by
// frame, as a game started with its window and sounds.
TEST_F(ProofTest, ProvingNeedsNoSoundsNorWorkingDirectory)
{
    for (const char* name : {"landing", "crash", "game"}) {
        SCOPED_TRACE(name);
        Replay replay;
        std::string error;
        ASSERT_TRUE(replay_read(std::string("data/replays/") + name + ".replay", replay, error)) << error;
        std::string full, line;
        replay_play(replay, false, [&](int index, bool) {
            replay_state_line(line, index);
            full += line;
        });
        game_cleanup();
        FlightProof expected;
        proof_of_flight(replay, expected);

        char dir[] = "/tmp/vostrel-proof-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        const std::filesystem::path back = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::string headless;
        replay_start_headless(replay.seed);
        replay_play_frames(replay, false, [&](int index, bool) {
            replay_state_line(line, index);
            headless += line;
        });
        game_cleanup();
        FlightProof proof;
        proof_of_flight(replay, proof);
        std::filesystem::current_path(back);
        std::filesystem::remove_all(dir);

        EXPECT_TRUE(headless == full) << "the state of some frame differs";
        std::string a, b;
        proof_format(proof, a);
        proof_format(expected, b);
        EXPECT_EQ(a, b);
    }
}

// What the reasons of a file that proves nothing say, each exactly.
TEST_F(ProofTest, AFileThatCannotBeReadSaysWhy)
{
    char dir[] = "/tmp/vostrel-proof-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string base = dir;
    std::ofstream(base + "/text.replay") << "hello\n";
    std::ofstream(base + "/bad.replay") << "vostrel-replay 1\nseed 1\nU\nW\n";
    std::ofstream(base + "/landing.replay") << read_file("data/replays/landing.replay");
    const struct {
        std::string path;
        bool proved;
        std::string failure;
    } cases[] = {
        {base + "/text.replay", false, "unreadable: line 1: not a replay (expected 'vostrel-replay 1')"},
        {base + "/bad.replay", false, "unreadable: line 4: held keys must be letters of LRUC or -"},
        {base + "/none.replay", false, "unreadable: cannot be opened: No such file or directory"},
        {base, false, "unreadable: is a directory, not a replay"},
        {base + "/landing.replay", true, ""},
    };
    for (const auto& c : cases) {
        FlightProof proof;
        std::string failure = "stale";
        EXPECT_EQ(proof_of_file(c.path, proof, failure), c.proved) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
        EXPECT_EQ(proof.score, c.proved ? 644 : 0) << c.path;
    }
    std::filesystem::remove_all(dir);
}

// A game started after a proof, as the browser starts its own without
// resetting the game first, is heard again.
TEST_F(ProofTest, AGameAfterAProofIsHeard)
{
    Replay replay;
    replay.seed = 7;
    FlightProof proof;
    proof_of_flight(replay, proof);
    game_initialize_with_seed(7);
    replay_apply_frame({"C", ""});
    game_advance();
    for (int i = 0; i < 5; ++i) {
        replay_apply_frame({"U", ""});
        game_advance();
    }
    EXPECT_NE(Mix_Playing(GAME_SOUND_CHANNEL), 0) << "the engine";
    game_cleanup();
}

TEST_F(ProofTest, EmptyFlightProvesNothing)
{
    Replay replay;
    replay.seed = 7;
    FlightProof proof;
    proof_of_flight(replay, proof);
    EXPECT_EQ(proof.frames, 0);
    EXPECT_TRUE(proof.landings.empty());
    EXPECT_TRUE(proof.crashes.empty());
    EXPECT_EQ(proof.score, 0);
}

}  // namespace
