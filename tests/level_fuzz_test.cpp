// A short deterministic run of the level builder on random tables and widths:
// every outcome is a sound level or one of the builder's two messages. The
// long coverage-guided run is tools/fuzz_level.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "level_fuzz.h"

TEST(LevelFuzz, RandomTablesAndWidthsGiveALevelOrAMessage)
{
    std::mt19937 random(20261216);
    for (int run = 0; run < 3000; ++run) {
        std::vector<uint8_t> data(2 + 2 * (random() % 400));
        for (auto& byte : data)
            byte = static_cast<uint8_t>(random());
        // Mostly sane widths and values, so that most inputs build a level.
        if (run % 3 != 0) {
            const int width = 1 + static_cast<int>(random() % 5000);
            data[0] = width & 0xFF;
            data[1] = (width >> 8) & 0xFF;
            for (size_t i = 2; i + 1 < data.size(); i += 2) {
                const int value = 43 + static_cast<int>(random() % (run % 2 ? 4 : 308));
                data[i] = value & 0xFF;
                data[i + 1] = (value >> 8) & 0xFF;
            }
        }
        std::string failure;
        ASSERT_TRUE(level_fuzz_one(data.data(), data.size(), failure)) << "run " << run << ": " << failure;
    }
}

TEST(LevelFuzz, EdgeInputs)
{
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {0xA0, 0x05},                          // width 1440, no table
        {0xA0, 0x05, 115, 0},                  // one entry
        {0x00, 0x00, 115, 0, 116, 0},          // width 0
        {0xFF, 0xFF, 115, 0, 116, 0},          // width -1
        {0xA0, 0x05, 115, 0, 115, 0, 115, 0},  // a run reaching the last entry
        {0xA0, 0x05, 0x00, 0x80, 0xFF, 0x7F},  // extreme values
    };
    for (const auto& input : inputs) {
        std::string failure;
        EXPECT_TRUE(level_fuzz_one(input.data(), input.size(), failure)) << failure;
    }
}
