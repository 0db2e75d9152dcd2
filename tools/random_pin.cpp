// The game's generator against draws that glibc 2.36's rand() gave for the same
// seeds: seed 0 taken as 1, the sign bit of the seed word, the largest seed.

#include "random_pin.h"

#include <cstdio>
#include <iterator>

#include "random.h"

namespace {

// Seeds a fresh generator for each table row, draws a million numbers from it in order and checks
// draws 0, 1, 2 and 999999 against the row. Mismatches are added as text lines to the caller's
// report, and the result depends on whether that text grew.
const int RANDOM_PIN_DRAWS = 1000000;

struct RandomPinCase {
    const char* name;
    unsigned seed;
    int first[3];
    int millionth;
};

const RandomPinCase RANDOM_PIN_CASES[] = {
    {"seed 1", 1u, {1804289383, 846930886, 1681692777}, 429357853},
    {"seed 0 counts as 1", 0u, {1804289383, 846930886, 1681692777}, 429357853},
    {"seed 42", 42u, {71876166, 708592740, 1483128881}, 2133156255},
    {"negative seed word", 0x80000000u, {1336741213, 1210407648, 1447044896}, 1026566857},
    {"largest seed", 0xffffffffu, {254925627, 1205188300, 366127624}, 949151631},
};

void random_pin_compare(const RandomPinCase& c, int draw, int got, int expected, std::string& report)
{
    if (got == expected)
        return;
    char text[160];
    std::snprintf(text, sizeof text, "%s: draw %d is %d, glibc's rand() gives %d\n", c.name, draw, got, expected);
    report += text;
}

}  // namespace

bool random_pin_check(std::string& report)
{
    // The report may already hold the caller's text, so success means an unchanged length, not an
    // empty string.
    const size_t before = report.size();
    for (const RandomPinCase& c : RANDOM_PIN_CASES) {
        Random random;
        random_seed(random, c.seed);
        for (int draw = 0; draw < 3; ++draw)
            random_pin_compare(c, draw, random_next(random), c.first[draw], report);
        // Draws 3 to 999998 are discarded but must still be made, since each moves the generator
        // on; the next call is then draw 999999.
        for (int draw = 3; draw < RANDOM_PIN_DRAWS - 1; ++draw)
            random_next(random);
        random_pin_compare(c, RANDOM_PIN_DRAWS - 1, random_next(random), c.millionth, report);
    }
    return report.size() == before;
}
