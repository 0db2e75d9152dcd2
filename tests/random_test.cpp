// The game's generator against glibc's rand(): the same sequence for any seed,
// with any C library.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "random.h"
#include "random_pin.h"

namespace {

const int DRAWS = 1000000;

// Seeds with something to show: 0 (taken as 1), the sign bit of the signed
// seed word, and the largest.
const unsigned SEEDS[] = {0u, 1u, 2u, 42u, 0x7fffffffu, 0x80000000u, 0xdeadbeefu, 0xffffffffu};

}  // namespace

TEST(Random, FixedDrawsOfKnownSeeds)
{
    std::string report;
    EXPECT_TRUE(random_pin_check(report)) << report;
}

TEST(Random, StartsAsSeedOneLikeAnUnseededRand)
{
    Random unseeded;
    Random seeded;
    random_seed(seeded, 1);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(random_next(unseeded), random_next(seeded)) << "draw " << i;
}

TEST(Random, SeedingAgainRestartsTheSequence)
{
    Random random;
    random_seed(random, 7);
    const int first = random_next(random);
    for (int i = 0; i < 100; ++i)
        random_next(random);
    random_seed(random, 7);
    EXPECT_EQ(random_next(random), first);
}

TEST(Random, SameSequenceAsGlibcRand)
{
#ifdef __GLIBC__
    for (unsigned seed : SEEDS) {
        Random random;
        random_seed(random, seed);
        std::srand(seed);
        for (int i = 0; i < DRAWS; ++i) {
            const int expected = std::rand();
            const int got = random_next(random);
            if (got != expected) {
                ADD_FAILURE() << "seed " << seed << ", draw " << i << ": " << got << ", rand() gives " << expected;
                break;
            }
        }
    }
#else
    GTEST_SKIP() << "the C library is not glibc: its rand() is another generator";
#endif
}
