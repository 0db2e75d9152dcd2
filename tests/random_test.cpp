// The game's generator against glibc's rand(): the same sequence for any seed,
// with any C library.

#include <gtest/gtest.h>

#include <cstdlib>

#include "random.h"

namespace {

const int DRAWS = 1000000;

// Seeds with something to show: 0 (taken as 1), the sign bit of the signed
// seed word, and the largest.
const unsigned SEEDS[] = {0u, 1u, 2u, 42u, 0x7fffffffu, 0x80000000u, 0xdeadbeefu, 0xffffffffu};

// The first three draws and the millionth, as glibc 2.36 gives them; these hold
// on every platform, whatever its C library.
struct FixedCase {
    const char* name;
    unsigned seed;
    int first[3];
    int millionth;
};

const FixedCase FIXED[] = {
    {"seed 1", 1u, {1804289383, 846930886, 1681692777}, 429357853},
    {"seed 0 counts as 1", 0u, {1804289383, 846930886, 1681692777}, 429357853},
    {"seed 42", 42u, {71876166, 708592740, 1483128881}, 2133156255},
    {"negative seed word", 0x80000000u, {1336741213, 1210407648, 1447044896}, 1026566857},
    {"largest seed", 0xffffffffu, {254925627, 1205188300, 366127624}, 949151631},
};

}  // namespace

TEST(Random, FixedDrawsOfKnownSeeds)
{
    for (const FixedCase& c : FIXED) {
        SCOPED_TRACE(c.name);
        Random random;
        random_seed(random, c.seed);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(random_next(random), c.first[i]) << "draw " << i;
        for (int i = 3; i < DRAWS - 1; ++i)
            random_next(random);
        EXPECT_EQ(random_next(random), c.millionth);
    }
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
