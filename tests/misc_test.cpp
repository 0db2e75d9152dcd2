// The shared helpers: vectors and rotation, degrees, the random scale, the
// tolerant comparison, the blink oscillator and the screenshot file utilities.
// No game runs here.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "misc.h"
#include "time_zone.h"

namespace {

// Kept in single precision because the bit-for-bit tests below multiply by it: a double here would
// carry their expected values through double arithmetic and could change the last bit.
const float kPi = 3.14159265358979323846f;

// ---- Vectors ----

TEST(Vec, DefaultIsOriginAndBasicOperations)
{
    // A const object without an initialiser compiles only while vec_t has a default constructor of
    // its own or default values for its members.
    const vec_t zero;
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);

    vec_t v(1.5f, -2.0f);
    v.set(3.0f, 4.0f);
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.y, 4.0f);

    const vec_t s = vec_sum(vec_t(1.0f, 2.0f), vec_t(0.5f, -4.0f));
    EXPECT_EQ(s.x, 1.5f);
    EXPECT_EQ(s.y, -2.0f);
    // The operands differ so that order shows: 2 - (-4) is 6, and swapped it would be -6. These
    // inputs and results are exact in binary, hence the plain equality.
    const vec_t d = vec_diff(vec_t(1.0f, 2.0f), vec_t(0.5f, -4.0f));
    EXPECT_EQ(d.x, 0.5f);
    EXPECT_EQ(d.y, 6.0f);
    const vec_t k = vec_scale(vec_t(1.0f, -3.0f), 2.5f);
    EXPECT_EQ(k.x, 2.5f);
    EXPECT_EQ(k.y, -7.5f);
}

struct RotateCase {
    const char* name;
    vec_t vec;
    float angle;
    vec_t expected;
};

// Clockwise with y up; single-precision cos(90 degrees) is not quite 0.
const RotateCase kRotateCases[] = {
    {"east by 90 points down", {1.0f, 0.0f}, 90.0f, {0.0f, -1.0f}},
    {"down by 90 points west", {0.0f, -1.0f}, 90.0f, {-1.0f, 0.0f}},
    {"east by -90 points up", {1.0f, 0.0f}, -90.0f, {0.0f, 1.0f}},
    {"up by 90 points east", {0.0f, 1.0f}, 90.0f, {1.0f, 0.0f}},
    {"by 180 reverses", {3.0f, -2.0f}, 180.0f, {-3.0f, 2.0f}},
    {"by 360 comes back", {3.0f, -2.0f}, 360.0f, {3.0f, -2.0f}},
    {"by 45", {1.0f, 0.0f}, 45.0f, {0.70710678f, -0.70710678f}},
};

// The tolerance absorbs the rounding of the angle. At 360 degrees the single-precision angle
// misses a full turn by about 1.7e-7, which the component of 3 turns into an error of about 5e-7,
// still below 1e-6.
TEST(Vec, RotateTurnsClockwiseWithYUp)
{
    for (const RotateCase& c : kRotateCases) {
        const vec_t r = vec_rotate(c.vec, c.angle);
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f) << c.name;
    }
}

TEST(Vec, RotateByZeroIsExact)
{
    // Large and small components are paired on purpose: a sine off by only 1e-7 would add about
    // 1.2e-5 to the 7.89e-5 beside 123.456.
    const vec_t cases[] = {{1.0f, 0.0f}, {0.1f, -0.3f}, {123.456f, 7.89e-5f}, {-1e6f, 3.3f}};
    for (const vec_t& v : cases) {
        const vec_t r = vec_rotate(v, 0.0f);
        EXPECT_EQ(r.x, v.x);
        EXPECT_EQ(r.y, v.y);
    }
}

// Replays depend on the exact rounding: the game's sine and cosine of the
// single-precision radians, then y*sin + x*cos and y*cos - x*sin in that order.
TEST(Vec, RotateRoundsAsSinglePrecisionFormula)
{
    const struct {
        vec_t vec;
        float angle;
    } cases[] = {{{3.0f, -2.0f}, 37.0f}, {{0.3f, 11.7f}, -123.0f}, {{-5.5f, 0.25f}, 271.0f}};
    for (const auto& c : cases) {
        // The expectation uses the same fsin and fcos as the game, so this pins the order and
        // rounding of the formula, not the accuracy of the sine itself.
        const float rad = (c.angle * kPi) / 180.0f;
        const float s = fsin(rad);
        const float co = fcos(rad);
        // Equality to the last bit also needs both sides built with the same floating-point
        // settings: fusing a product with the addition on one side only could round differently.
        const float ex = c.vec.y * s + c.vec.x * co;
        const float ey = c.vec.y * co - c.vec.x * s;
        const vec_t r = vec_rotate(c.vec, c.angle);
        EXPECT_EQ(r.x, ex) << "angle " << c.angle;
        EXPECT_EQ(r.y, ey) << "angle " << c.angle;
    }
}

struct RotateAboutCase {
    const char* name;
    vec_t vec;
    vec_t center;
    float angle;
    vec_t expected;
    // True where the turn adds no rounding, at 0 degrees or with the point on the centre; the
    // other rows get a tolerance.
    bool exact;
};

// The vector used runs from the point to the centre: at 0 degrees the point is
// reflected through the centre, at 180 it comes back.
const RotateAboutCase kRotateAboutCases[] = {
    {"0 reflects through the centre", {5.0f, 7.0f}, {1.0f, 1.0f}, 0.0f, {-3.0f, -5.0f}, true},
    {"0 about the origin negates", {2.5f, -4.0f}, {0.0f, 0.0f}, 0.0f, {-2.5f, 4.0f}, true},
    {"180 gives the point back", {5.0f, 7.0f}, {1.0f, 1.0f}, 180.0f, {5.0f, 7.0f}, false},
    {"90 turns the reflection clockwise", {5.0f, 7.0f}, {1.0f, 1.0f}, 90.0f, {-5.0f, 5.0f}, false},
    {"the centre stays put", {1.0f, 1.0f}, {1.0f, 1.0f}, 77.0f, {1.0f, 1.0f}, true},
};

// The expected points are centre + rotated (centre - point). For (5, 7) about (1, 1) the
// difference is (-4, -6); 90 degrees clockwise makes it (-6, 4), and adding the centre gives (-5,
// 5).
TEST(Vec, RotateAboutCentre)
{
    for (const RotateAboutCase& c : kRotateAboutCases) {
        const vec_t r = vec_rotate(c.vec, c.center, c.angle);
        if (c.exact) {
            EXPECT_EQ(r.x, c.expected.x) << c.name;
            EXPECT_EQ(r.y, c.expected.y) << c.name;
        } else {
            EXPECT_NEAR(r.x, c.expected.x, 1e-5f) << c.name;
            EXPECT_NEAR(r.y, c.expected.y, 1e-5f) << c.name;
        }
    }
}

// ---- Degrees ----

TEST(DegToRad, WorkedValues)
{
    EXPECT_EQ(deg_to_rad(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(deg_to_rad(90.0f), 1.5707963f);
    EXPECT_FLOAT_EQ(deg_to_rad(180.0f), kPi);
    EXPECT_FLOAT_EQ(deg_to_rad(-45.0f), -0.78539816f);
    // Angles beyond a full turn are not wrapped: 720 degrees has to give 4 pi, not 0.
    EXPECT_FLOAT_EQ(deg_to_rad(720.0f), 4.0f * kPi);
}

// 11 and 27 degrees round differently when divided first or when PI/180 is
// folded into one factor: only the product-first order gives these bits.
TEST(DegToRad, ProductFirstThenDivision)
{
    for (float deg : {11.0f, 27.0f, 51.0f, 54.0f, -27.0f, 1000.0f}) {
        // Storing the product in a float forces it to single precision before the division, which
        // is the rounding step under test.
        const float product = deg * kPi;
        EXPECT_EQ(deg_to_rad(deg), product / 180.0f) << deg << " degrees";
    }
}

// ---- Tolerant comparison ----

struct FloatEqualCase {
    const char* name;
    float left;
    float right;
    bool expected;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The limit is an absolute FLT_EPSILON, about 1.19e-7, and is itself included. Just above 1
// neighbouring floats lie exactly that far apart and count as equal; from 2 on the gap is at least
// twice as large, so even neighbours differ.
const FloatEqualCase kFloatEqualCases[] = {
    {"identical", 1.0f, 1.0f, true},
    {"adjacent above 1", 1.0f, 1.0000001f, true},
    {"adjacent below 1", 1.0f, std::nextafter(1.0f, 0.0f), true},
    {"two steps above 1", 1.0f, 1.0f + 2.0f * FLT_EPSILON, false},
    {"adjacent above 2", 2.0f, 2.0000002f, false},
    {"adjacent near 1000", 1000.0f, std::nextafter(1000.0f, 2000.0f), false},
    {"zero and 1e-7", 0.0f, 1.0e-7f, true},
    {"zero and -1e-7", 0.0f, -1.0e-7f, true},
    {"zero and epsilon", 0.0f, FLT_EPSILON, true},
    {"zero and 2e-7", 0.0f, 2.0e-7f, false},
    {"signed zeros", 0.0f, -0.0f, true},
    {"NaN and itself", kNaN, kNaN, false},
    {"NaN and zero", kNaN, 0.0f, false},
    {"zero and NaN", 0.0f, kNaN, false},
    {"infinity and one", kInf, 1.0f, false},
};

TEST(Equal, FloatsWithinEpsilonAbsolute)
{
    for (const FloatEqualCase& c : kFloatEqualCases) {
        EXPECT_EQ(equal(c.left, c.right), c.expected) << c.name;
        // The answer must not depend on the order of the arguments, so each row also runs swapped.
        EXPECT_EQ(equal(c.right, c.left), c.expected) << c.name << " (swapped)";
    }
}

// Neighbours appear in both orders, 3 with 4 and 4 with 3, so a tolerance or a one-sided
// comparison would show; -3 with 3 catches a lost sign.
TEST(Equal, IntegersCompareExactly)
{
    const struct {
        int left;
        int right;
        bool expected;
    } cases[] = {{3, 3, true}, {3, 4, false}, {4, 3, false}, {-3, 3, false}, {0, 0, true},
                 {-7, -7, true}, {0, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(equal(c.left, c.right), c.expected) << c.left << " vs " << c.right;
}

// ---- Random number ----

// A draw cannot be forced, so compare against the same sequence: the scale is
// 2^-31 exactly, so multiplying back by 2^31 gives the converted draw.
TEST(Frand, ScalesOneDrawBy2ToMinus31)
{
    const float two31 = 2147483648.0f;
    for (unsigned seed : {1u, 7u, 12345u, 987654321u}) {
        random_seed(RANDOM, seed);
        float values[8];
        for (float& v : values)
            v = frand();
        // The ninth draw, taken directly, marks where eight calls of frand left the generator.
        const int after = random_next(RANDOM);

        // The same seed replays the same sequence, this time read as raw integers to set against
        // the scaled values.
        random_seed(RANDOM, seed);
        for (float v : values)
            EXPECT_EQ(v * two31, static_cast<float>(random_next(RANDOM))) << "seed " << seed;
        // One draw per call: the sequences stay in step.
        EXPECT_EQ(random_next(RANDOM), after) << "seed " << seed;
    }
}

TEST(Frand, StaysInUnitInterval)
{
    // A fixed seed makes the 20000 draws repeatable, so the limits on the extremes below cannot
    // fail by chance from one run to the next.
    random_seed(RANDOM, 42);
    // Each extreme starts at the opposite end of the interval so that the draws can only pull it
    // outwards.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float f = frand();
        ASSERT_GE(f, 0.0f);
        // 1 itself is allowed: a draw of 2147483647 becomes 2147483648 when converted to float,
        // and 2^-31 times that is exactly 1.
        ASSERT_LE(f, 1.0f);
        low = std::fmin(low, f);
        high = std::fmax(high, f);
    }
    // The bounds alone would also pass for values squeezed into part of the interval. An even
    // spread puts about 200 of the 20000 draws in each outer hundredth.
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

// ---- Oscillator ----

TEST(Wave, DefaultStartsAtZeroAndQuarterTurnGivesOne)
{
    Wave w;
    EXPECT_EQ(w.value(), 0.0f);
    // A value of 1 after pi/2 seconds fits a default angular frequency of 1 and no phase.
    w.update(kPi / 2.0f);
    EXPECT_FLOAT_EQ(w.value(), 1.0f);
    // value() only reads.
    EXPECT_EQ(w.value(), w.value());
}

// With frequency 2 and phase 0.5, one second gives the sine of 1.5; adding the phase would give
// the sine of 2.5.
TEST(Wave, PhaseIsSubtracted)
{
    Wave w(2.0f, 0.5f);
    EXPECT_EQ(w.value(), fsin(-0.5f));
    w.update(1.0f);
    EXPECT_EQ(w.value(), fsin(2.0f * 1.0f - 0.5f));
}

// The lander's navigation lights: angular frequency 10, steps of 1/30 s.
TEST(Wave, FrequencyTenSignsAtThirtyFps)
{
    Wave w(10.0f, 0.0f);
    const float dt = 1.0f / 30.0f;
    for (int step = 1; step <= 24; ++step) {
        w.update(dt);
        // Each update advances the angle by 10/30, a third of a radian. Update 9 reaches 3.0,
        // still below pi; update 10 reaches 3.33 and turns negative; update 18 is at 6.0, and
        // update 19, at 6.33, has just passed 2 pi.
        if (step <= 9 || step >= 19)
            EXPECT_GT(w.value(), 0.0f) << "after update " << step;
        else
            EXPECT_LT(w.value(), 0.0f) << "after update " << step;
    }
}

TEST(Wave, ResetRestartsTime)
{
    Wave w(10.0f, 0.25f);
    const float dt = 1.0f / 30.0f;
    float first[12];
    for (float& v : first) {
        w.update(dt);
        v = w.value();
    }
    // Only the time goes back to zero; the frequency and phase given at construction must survive,
    // or the values below would differ.
    w.reset();
    EXPECT_EQ(w.value(), fsin(-0.25f));
    for (int i = 0; i < 12; ++i) {
        w.update(dt);
        // Exact equality holds because the same steps are added in the same order from zero, so
        // the accumulated rounding repeats too.
        EXPECT_EQ(w.value(), first[i]) << "update " << i + 1 << " after reset";
    }
}

// ---- Time stamp ----

std::string utc_stamp(std::time_t t)
{
    // Works in UTC whatever zone is set: the caller adds the zone's offset to t first, which gives
    // the expected local time without relying on the local-time conversion being tested.
    std::tm parts;
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y_%m_%d_%H%M%S", &parts);
    return text;
}

struct ZoneCase {
    // In this POSIX notation the sign is reversed: "XYZ-05:30" lies 5.5 hours east of UTC, +19800
    // seconds, and "ABC+11" lies 11 hours west.
    const char* tz;
    long offset_seconds;  // east of UTC
};

// A half-hour zone far from UTC shows that local time is used, not UTC.
const ZoneCase kZoneCases[] = {{"UTC", 0}, {"XYZ-05:30", 5 * 3600 + 1800}, {"ABC+11", -11 * 3600}};

TEST(TimeStamp, LocalTimeAsYearMonthDayHourMinuteSecond)
{
    const std::regex pattern("[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{6}");
    for (const ZoneCase& c : kZoneCases) {
        // Named so that it lives to the end of this pass; an unnamed temporary would be destroyed
        // before the stamp is taken.
        TimeZone zone(c.tz);
        // Filled beforehand to show that the call replaces the string instead of appending to it.
        std::string stamp = "old content that must go away";
        const std::time_t before = std::time(nullptr);
        util_current_time_to_string(stamp);
        const std::time_t after = std::time(nullptr);

        ASSERT_EQ(stamp.size(), 17u) << c.tz << ": " << stamp;
        EXPECT_TRUE(std::regex_match(stamp, pattern)) << c.tz << ": " << stamp;
        bool found = false;
        // The clock may tick between the two readings, so a stamp for any second from before to
        // after is accepted.
        for (std::time_t t = before; t <= after; ++t)
            found = found || stamp == utc_stamp(t + c.offset_seconds);
        EXPECT_TRUE(found) << c.tz << ": " << stamp << " expected " << utc_stamp(before + c.offset_seconds);
    }
}

struct FormatCase {
    const char* name;
    int year, month, day, hour, minute, second;
    const char* stamp;
};

// Single digits in every field need their zeros; two digits must not get one.
const FormatCase kFormatCases[] = {
    {"SingleDigits", 2026, 1, 2, 3, 4, 5, "2026_01_02_030405"},
    {"TwoDigits", 2026, 12, 16, 14, 25, 53, "2026_12_16_142553"},
    {"Zeros", 2000, 1, 1, 0, 0, 0, "2000_01_01_000000"},
};

TEST(TimeStamp, FieldsPaddedWithZerosOnFixedTimes)
{
    for (const FormatCase& c : kFormatCases) {
        std::tm time{};
        // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and
        // 11.
        time.tm_year = c.year - 1900;
        time.tm_mon = c.month - 1;
        time.tm_mday = c.day;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        time.tm_sec = c.second;
        std::string stamp = "old content that must go away";
        util_time_to_string(time, stamp);
        EXPECT_EQ(stamp, c.stamp) << c.name;
    }
}

// ---- File name test ----

class CheckFilename : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vostrel_misc_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // rmdir removes only an empty directory, so the entries go first. remove deletes a link rather
    // than its target and also takes empty directories; a name registered but never created merely
    // fails, and the result is ignored.
    void TearDown() override
    {
        for (const std::string& name : created_)
            ::remove(name.c_str());
        ::rmdir(dir_.c_str());
    }
    std::string path(const std::string& name)
    {
        const std::string p = dir_ + "/" + name;
        // Registered before anything is created, so a test that stops halfway is still cleaned up.
        // Newest goes first, so an entry made inside a registered directory is removed before that
        // directory.
        created_.insert(created_.begin(), p);
        return p;
    }
    std::string make_file(const std::string& name, mode_t mode)
    {
        const std::string p = path(name);
        FILE* f = std::fopen(p.c_str(), "w");
        if (f) {
            std::fputs("BM", f);
            std::fclose(f);
        }
        // Set after writing, because mode 0000 could block the opening, and with chmod, because
        // the mode fopen gives depends on the umask.
        chmod(p.c_str(), mode);
        return p;
    }

    std::string dir_;
    std::vector<std::string> created_;
};

// Any entry at the name takes it, readable or not: running as root reads a
// mode-000 file anyway, and the answer must be true either way.
TEST_F(CheckFilename, AnythingAtTheNameTakesIt)
{
    const std::string plain = make_file("2010_03_21_142503.bmp", 0644);
    const std::string locked = make_file("locked.bmp", 0000);
    const std::string dangling = path("dangling.bmp");
    // The target is never created: a check that follows links would find nothing here, yet the
    // name is taken.
    ASSERT_EQ(symlink((dir_ + "/nowhere.bmp").c_str(), dangling.c_str()), 0);
    const std::string good_link = path("good_link.bmp");
    ASSERT_EQ(symlink(plain.c_str(), good_link.c_str()), 0);
    const std::string subdir = path("folder.bmp");
    ASSERT_EQ(mkdir(subdir.c_str(), 0755), 0);

    // The first missing name differs from an existing file only by "_0", so the match must be on
    // the whole name. A missing parent directory and an empty name count as free, not as errors.
    const struct {
        const char* name;
        std::string filename;
        bool expected;
    } cases[] = {
        {"existing file", plain, true},
        {"unreadable file", locked, true},
        {"dangling symbolic link", dangling, true},
        {"link to a file", good_link, true},
        {"directory", subdir, true},
        {"missing name", dir_ + "/2010_03_21_142503_0.bmp", false},
        {"inside a missing directory", dir_ + "/none/x.bmp", false},
        {"empty name", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util_check_filename(c.filename), c.expected) << c.name;
}

}  // namespace
