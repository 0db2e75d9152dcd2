// The game's own random generator, glibc's TYPE_3 rand(): a Lehmer generator
// fills the words, 310 draws warm them up, and each result drops the low bit.

#include "random.h"

namespace {

const int RANDOM_WORDS = 31;
const int RANDOM_GAP = 3;
const int RANDOM_WARM_UP = 10 * RANDOM_WORDS;

}  // namespace

Random::Random()
{
    random_seed(*this, 1);
}

void random_seed(Random& random, unsigned seed)
{
    // glibc keeps the seed as a signed word: seeds of 2^31 and more start negative.
    int32_t word = static_cast<int32_t>(seed == 0 ? 1u : seed);
    random.words[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < RANDOM_WORDS; ++i) {
        // 16807 * word modulo 2^31 - 1 by Schrage's method, with no overflow.
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        random.words[i] = static_cast<uint32_t>(word);
    }
    random.front = RANDOM_GAP;
    random.rear = 0;
    for (int i = 0; i < RANDOM_WARM_UP; ++i)
        random_next(random);
}

int random_next(Random& random)
{
    uint32_t& word = random.words[random.front];
    word += random.words[random.rear];
    random.front = (random.front + 1) % RANDOM_WORDS;
    random.rear = (random.rear + 1) % RANDOM_WORDS;
    return static_cast<int>(word >> 1);
}
