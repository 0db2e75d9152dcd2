// The replay reader on the committed fuzzing corpus and on deterministic
// damage to the committed flights: every outcome is a sound flight or a
// message naming a line. The long coverage-guided run is tools/fuzz_replay.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "replay_fuzz.h"

namespace fs = std::filesystem;

namespace {

bool sound(const std::string& bytes, std::string& failure)
{
    return replay_fuzz_one(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), failure);
}

TEST(ReplayFuzz, TheCorpusHoldsTheCommittedFlightsAndEveryFileIsSound)
{
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator("tests/fuzz/replay")) {
        std::string failure;
        EXPECT_TRUE(sound(read_file(entry.path()), failure)) << entry.path() << ": " << failure;
        ++files;
    }
    EXPECT_GT(files, 4u);
    for (const char* name : {"landing", "crash", "game"}) {
        EXPECT_EQ(read_file(fs::path("tests/fuzz/replay") / (std::string(name) + ".replay")),
                  read_file(fs::path("data/replays") / (std::string(name) + ".replay")))
            << name;
    }
}

TEST(ReplayFuzz, DamagedFlightsGiveAFlightOrAMessage)
{
    std::mt19937 random(20261216);
    std::vector<std::string> flights;
    for (const char* name : {"landing", "crash", "game"})
        flights.push_back(read_file(fs::path("data/replays") / (std::string(name) + ".replay")));
    // Bytes a damaged file tends to hold: the format's own, and some others.
    std::string bytes = "LRUCsQXPF- \t\r\n0123456789vostrel-replayseed\x7f\x80\xff";
    bytes += '\0';
    for (int run = 0; run < 2000; ++run) {
        std::string text = flights[run % flights.size()];
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 5) {
            case 0:
                text[at] = bytes[random() % bytes.size()];
                break;
            case 1:
                text.insert(at, 1, bytes[random() % bytes.size()]);
                break;
            case 2:
                text.erase(at, 1 + random() % 40);
                break;
            case 3:
                text.resize(at);
                break;
            default:
                text.insert(at, text.substr(at, random() % 300));
                break;
            }
        }
        std::string failure;
        ASSERT_TRUE(sound(text, failure)) << "run " << run << ": " << failure;
    }
}

}  // namespace
