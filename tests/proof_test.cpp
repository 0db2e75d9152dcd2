// Proofs of the committed flights against what their committed dumps show:
// every touchdown and crash where the dump's mode, collision and scores say
// so, and the score the last game ended with.

#include <gtest/gtest.h>

#include <cstdio>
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

    proof = FlightProof();
    proof.seed = daily_seed(2026, 12, 17);
    proof_format(proof, line);
    EXPECT_EQ(line, "seed " + std::to_string(proof.seed) + " day 2026-12-17 frames 0 score 0 fuel 0\n");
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
