#pragma once
// The game's random numbers: the sequence of glibc's srand() and rand(), made
// here so that a seed gives the same stars, pads and flame with any C library.

#include <cstdint>

// glibc's default generator: 31 words of additive feedback. Each draw adds the
// word at rear to the word at front, three places further on, modulo 2^32.
struct Random {
    uint32_t words[31];
    int front;
    int rear;

    // Seeded with 1, as rand() is before the first srand().
    Random();
};

// The game's one generator: the stars, the pads and the flame's flicker draw
// from it in turn, so a launch's pads depend on the flights before it.
extern Random RANDOM;

// Restarts the sequence as srand(seed) does; seed 0 counts as 1.
void random_seed(Random& random, unsigned seed);

// The next number, 0 to 2^31 - 1, as rand() gives it.
int random_next(Random& random);
