// The game's sine and cosine (misc.h) at every input a four-hour flight
// reaches, against the values the committed flights were made with.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "game.h"
#include "trig_pin.h"

namespace {

uint32_t bits_of(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Where the C libraries' sinf and cosf part: glibc gives one bit more at 500
// and 640 degrees and at frame 65 than musl and the double sine do, and glibc
// with FMA one more at 3330 and 6660 degrees than without.
struct AngleCase {
    const char* name;
    float angle;
    bool cosine;
    uint32_t bits;
};

const AngleCase ANGLE_CASES[] = {
    {"sine of 500", 500.0f, false, 0x3f248db8},
    {"cosine of 640", 640.0f, true, 0x3e31d0fd},
    {"cosine of 3330", 3330.0f, true, 0xb552257b},
    {"sine of 6660", 6660.0f, false, 0xb5d2257b},
    {"sine of -40, as in the committed landing", -40.0f, false, 0xbf248dbb},
    {"cosine of 180, as in the committed crash", 180.0f, true, 0xbf800000},
};

struct WaveCase {
    const char* name;
    int frames;
    uint32_t bits;
};

const WaveCase WAVE_CASES[] = {
    {"start", 0, 0x00000000},
    {"frame 65", 65, 0x3ea33cdf},
    {"frame 84", 84, 0x3e8ab59b},
};

}  // namespace

TEST(Trig, ValuesWhereTheMathsLibrariesPart)
{
    for (const AngleCase& c : ANGLE_CASES) {
        const float rad = deg_to_rad(c.angle);
        const float value = c.cosine ? fcos(rad) : fsin(rad);
        EXPECT_EQ(bits_of(value), c.bits) << c.name;
    }
    for (const WaveCase& c : WAVE_CASES) {
        Wave wave(10.0f, 0.0f);
        for (int i = 0; i < c.frames; ++i)
            wave.update(GAME_PHYSICS_STEP);
        EXPECT_EQ(bits_of(wave.value()), c.bits) << c.name;
    }
}

TEST(Trig, EveryReachableSineAndCosineAsCommitted)
{
    std::string report;
    EXPECT_TRUE(trig_pin_check(report)) << report;
}
