// The C library's random generator as glibc has it. The game seeds rand() once
// and draws its stars, pads and flame flicker from it; emscripten's C library
// (musl) has another generator, so without this the browser would show other
// stars and pads than the native game for the same seed.
//
// glibc's rand() is an additive feedback generator: 34 words seeded by a
// multiplicative congruential one (16807, modulo 2^31 - 1), then each new word
// is the sum of the words 31 and 3 places back, modulo 2^32; the first 310 are
// dropped and each result is a word shifted right by one.

#include <cstdint>
#include <cstdlib>

namespace {

const int LAG_LONG = 31;
const int LAG_SHORT = 3;
const int WORDS = 34;
const int DROPPED = 310;

uint32_t RING[WORDS];
int NEXT = 0;

uint32_t next_word()
{
    const uint32_t word = RING[(NEXT + WORDS - LAG_LONG) % WORDS] + RING[(NEXT + WORDS - LAG_SHORT) % WORDS];
    RING[NEXT] = word;
    NEXT = (NEXT + 1) % WORDS;
    return word;
}

void seed_ring(unsigned seed)
{
    int32_t word = static_cast<int32_t>(seed == 0 ? 1 : seed);
    RING[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < LAG_LONG; ++i) {
        // 16807 * word modulo 2^31 - 1 without overflow (Schrage's method).
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        RING[i] = static_cast<uint32_t>(word);
    }
    for (int i = LAG_LONG; i < WORDS; ++i)
        RING[i] = RING[i - LAG_LONG];
    NEXT = 0;
    for (int i = 0; i < DROPPED; ++i)
        next_word();
}

// Seeded with 1 until srand() is called, as in C.
const bool SEEDED = (seed_ring(1), true);

}  // namespace

extern "C" void srand(unsigned seed)
{
    seed_ring(seed);
}

extern "C" int rand()
{
    (void)SEEDED;
    return static_cast<int>(next_word() >> 1);
}
