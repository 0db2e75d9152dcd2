// The lander without a display: outline, explosion drift and flight physics.

#include "lander.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "game.h"

// Streams a vec_t into failure messages, which the two vector helpers below rely on. It stands
// outside the unnamed namespace so that lookup by argument type can find it from inside
// googletest's templates.
static std::ostream& operator<<(std::ostream& os, const vec_t& v)
{
    return os << "(" << v.x << ", " << v.y << ")";
}

namespace {

// The expected values in PHYSICS_CASES are worked out for this step length; for example one step
// of gravity is -9.8 / 30 = -0.3267. Changing it invalidates the literals there and the step
// counts in the blink test.
const float STEP = 1.0f / 30.0f;

// Several tests overwrite fields of the global GAME, so the defaults are restored on both sides of
// each test. The random generator is not handled here: tests that depend on its numbers seed
// RANDOM themselves.
class LanderTest : public ::testing::Test {
protected:
    // Runs before a lander is built, because lander_init takes air friction and engine power from
    // GAME.
    void SetUp() override { game_set_defaults(); }
    void TearDown() override { game_set_defaults(); }
};

// A launched-style lander turned to angle_deg with its outline rebuilt.
Lander make_lander(float size, float x, float y, float angle_deg, float throttle)
{
    Lander lander;
    lander_init(lander, x, y, size, Color::WHITE, Color::WHITE);
    // Must come after lander_init, which resets the angle to 90 degrees, and before the rebuild,
    // which turns the outline by this angle.
    lander.angle_deg = angle_deg;
    // Without this call the points would still be those of the lander lying on its side. A
    // throttle of exactly 1 draws a random number here, so tests that count draws pass 0 or a
    // value just below 1.
    lander_update_points(lander, throttle);
    return lander;
}

// Compares with ==, not within a few units in the last place. Callers must therefore write the
// expected value so that it rounds just as the code under test does.
void expect_same_vec(const vec_t& actual, const vec_t& expected, const char* what)
{
    EXPECT_EQ(actual.x, expected.x) << what << " is " << actual << ", expected " << expected;
    EXPECT_EQ(actual.y, expected.y) << what << " is " << actual << ", expected " << expected;
}

// The tolerance applies to each axis on its own, not to the distance between the points.
void expect_near_vec(const vec_t& actual, const vec_t& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance)
        << what << " is " << actual << ", expected " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance)
        << what << " is " << actual << ", expected " << expected;
}

// One row per outline point. The pointer to member lets a single loop check every row on both the
// upright and the turned lander.
struct OutlinePoint {
    const char* name;
    vec_t Lander::*member;
    vec_t upright;  // exact in single precision
    // A quarter turn takes an upright offset (dx, dy) from the centre to (dy, -dx). For base_lb,
    // (4, -6) becomes (-6, -4), so (104, 194) turns into (94, 196).
    vec_t turned;   // at 90 degrees, up to rounding
};

// Size 4 at (100, 200), throttle 0.6: h = 2, n = 2, flame 14.4 long.
const OutlinePoint SIZE4_OUTLINE[] = {
    {"base_lt", &Lander::base_lt, {104.0f, 196.0f}, {96.0f, 196.0f}},
    {"base_lb", &Lander::base_lb, {104.0f, 194.0f}, {94.0f, 196.0f}},
    {"base_rt", &Lander::base_rt, {96.0f, 196.0f}, {96.0f, 204.0f}},
    {"base_rb", &Lander::base_rb, {96.0f, 194.0f}, {94.0f, 204.0f}},
    {"left_leg_beg", &Lander::left_leg_beg, {104.0f, 194.0f}, {94.0f, 196.0f}},
    {"left_leg_end", &Lander::left_leg_end, {104.5f, 190.0f}, {90.0f, 195.5f}},
    {"right_leg_beg", &Lander::right_leg_beg, {96.0f, 194.0f}, {94.0f, 204.0f}},
    {"right_leg_end", &Lander::right_leg_end, {95.5f, 190.0f}, {90.0f, 204.5f}},
    {"left_plat_beg", &Lander::left_plat_beg, {105.0f, 190.0f}, {90.0f, 195.0f}},
    {"left_plat_end", &Lander::left_plat_end, {104.0f, 190.0f}, {90.0f, 196.0f}},
    {"right_plat_beg", &Lander::right_plat_beg, {96.0f, 190.0f}, {90.0f, 204.0f}},
    {"right_plat_end", &Lander::right_plat_end, {95.0f, 190.0f}, {90.0f, 205.0f}},
    {"nozzle_lt", &Lander::nozzle_lt, {103.8f, 194.0f}, {94.0f, 196.2f}},
    {"nozzle_lb", &Lander::nozzle_lb, {104.1f, 192.0f}, {92.0f, 195.9f}},
    {"nozzle_rt", &Lander::nozzle_rt, {96.2f, 194.0f}, {94.0f, 203.8f}},
    {"nozzle_rb", &Lander::nozzle_rb, {95.9f, 192.0f}, {92.0f, 204.1f}},
    {"flame", &Lander::flame, {100.0f, 177.6f}, {77.6f, 200.0f}},
    {"box_lt", &Lander::box_lt, {104.0f, 204.0f}, {104.0f, 196.0f}},
    {"box_rt", &Lander::box_rt, {96.0f, 204.0f}, {104.0f, 204.0f}},
    {"box_lb", &Lander::box_lb, {105.0f, 190.0f}, {90.0f, 195.0f}},
    {"box_rb", &Lander::box_rb, {95.0f, 190.0f}, {90.0f, 205.0f}},
    {"left_nav_light", &Lander::left_nav_light, {94.0f, 200.0f}, {100.0f, 206.0f}},
    {"right_nav_light", &Lander::right_nav_light, {106.0f, 200.0f}, {100.0f, 194.0f}},
    {"up", &Lander::up, {0.0f, -1.0f}, {-1.0f, 0.0f}},
};

// Every vec_t member of the record that the outline rebuild writes.
vec_t Lander::*const OUTLINE_MEMBERS[] = {
    &Lander::base_lt,        &Lander::base_lb,         &Lander::base_rt,
    &Lander::base_rb,        &Lander::left_leg_beg,    &Lander::left_leg_end,
    &Lander::right_leg_beg,  &Lander::right_leg_end,   &Lander::left_plat_beg,
    &Lander::left_plat_end,  &Lander::right_plat_beg,  &Lander::right_plat_end,
    &Lander::nozzle_lt,      &Lander::nozzle_lb,       &Lander::nozzle_rt,
    &Lander::nozzle_rb,      &Lander::flame,           &Lander::left_nav_light,
    &Lander::right_nav_light, &Lander::box_lt,         &Lander::box_lb,
    &Lander::box_rt,         &Lander::box_rb,          &Lander::up,
};

// Pins the complete outline at two attitudes, so a swapped side or a wrong turning direction shows
// up under the point's name.
TEST_F(LanderTest, OutlineOfSize4UprightAndOnItsSide)
{
    // Throttle 0.6 keeps the flame steady: its length is 0.6 * 24 = 14.4, and the tip lies at 200
    // - 4 - 2 - 2 - 14.4 = 177.6. Full throttle would make the tip random.
    const Lander upright = make_lander(4.0f, 100.0f, 200.0f, 0.0f, 0.6f);
    const Lander turned = make_lander(4.0f, 100.0f, 200.0f, 90.0f, 0.6f);
    for (const OutlinePoint& p : SIZE4_OUTLINE) {
        SCOPED_TRACE(p.name);
        expect_same_vec(upright.*p.member, p.upright, "upright");
        // The sine and cosine of 90 degrees carry rounding errors in single precision, so exact
        // equality would fail here although the upright points pass it.
        expect_near_vec(turned.*p.member, p.turned, 1e-4f, "at 90 degrees");
    }
}

TEST_F(LanderTest, BaseHeightAndNozzleDepthFollowTheSize)
{
    // The heights fit half the size rounded to a whole number with halves going up: 5 gives 2.5
    // and then 3. The nozzle depths fit size / 1.8 with the fraction cut off: 5 / 1.8 = 2.78 gives
    // 2.
    const struct {
        float size;
        float h;
        float n;
    } cases[] = {
        {4.0f, 2.0f, 2.0f},
        {3.0f, 2.0f, 1.0f},
        {5.0f, 3.0f, 2.0f},
        // 1.8f lies just below 1.8, so the nozzle vanishes.
        {1.8f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        // Placed at the origin and upright, so each height is a plain difference of y values and
        // no large world coordinate adds rounding.
        const Lander l = make_lander(c.size, 0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(l.base_lt.y - l.base_lb.y, c.h);
        EXPECT_EQ(l.base_lb.y - l.nozzle_lb.y, c.n);
        // The legs are as long as the size and start at the base's lower corners.
        EXPECT_EQ(l.left_leg_beg.y - l.left_leg_end.y, c.size);
        EXPECT_EQ(l.base_lt.y, -c.size);
    }
}

TEST_F(LanderTest, AngleIsNotNormalisedButTurnsLikeItsRemainder)
{
    // 370 degrees is one full turn plus 10, so both landers must have the same outline while the
    // stored angle keeps its value.
    const Lander a370 = make_lander(4.0f, 100.0f, 200.0f, 370.0f, 0.6f);
    const Lander a10 = make_lander(4.0f, 100.0f, 200.0f, 10.0f, 0.6f);
    EXPECT_EQ(a370.angle_deg, 370.0f);
    // Only near equality can be asked for, since the sine and cosine of 370 and of 10 degrees need
    // not round to the same float.
    for (vec_t Lander::*m : OUTLINE_MEMBERS)
        expect_near_vec(a370.*m, a10.*m, 1e-4f, "outline point");
}

TEST_F(LanderTest, FullThrottleFlickersWithOneRandomNumberPerCall)
{
    // Draws the first three numbers in advance. Seeding again with the same value below replays
    // them inside the code under test, so each flame length can be predicted.
    random_seed(RANDOM, 77);
    const int r1 = random_next(RANDOM);
    const int r2 = random_next(RANDOM);
    const int r3 = random_next(RANDOM);

    random_seed(RANDOM, 77);
    Lander l = make_lander(4.0f, 0.0f, 0.0f, 0.0f, 0.0f);  // throttle 0 takes no number
    // The nozzle does not depend on the throttle, so its bottom can be read once and serve as the
    // zero point for both flame lengths.
    const float nozzle_bottom = l.nozzle_lb.y;
    float lengths[2];
    const int draws[2] = {r1, r2};
    for (int i = 0; i < 2; ++i) {
        // An unexploded lander is rebuilt from pos and angle each time, so the second call does
        // not add to the first; only the random number differs.
        lander_update_points(l, 1.0f);
        lengths[i] = nozzle_bottom - l.flame.y;
        EXPECT_GE(lengths[i], 24.0f);
        EXPECT_LE(lengths[i], 36.0f);
        // The factor is 2 to the power -31, which scales a non-negative int to the range 0 to 1. A
        // draw of 2^30 would give 0.5 and a length of 24 + 12 * 0.5 = 30.
        const float expected = 24.0f + 12.0f * (static_cast<float>(draws[i]) * 4.656612873077392578125e-10f);
        EXPECT_NEAR(lengths[i], expected, 1e-4f) << "call " << i;
    }
    // Holds because the first two draws from this seed differ; another seed has to keep that
    // property.
    EXPECT_NE(lengths[0], lengths[1]);
    // Getting the third number proves that exactly two were consumed: none while building the
    // lander and one by each update.
    EXPECT_EQ(random_next(RANDOM), r3) << "each full-throttle call takes exactly one draw";
}

TEST_F(LanderTest, AlmostFullThrottleIsSteadyAndTakesNoRandomNumber)
{
    // The largest float below 1. It shows that the flicker starts at exactly 1 and not at some
    // threshold near it.
    const float throttle = 0.99999994f;
    random_seed(RANDOM, 5);
    const int first = random_next(RANDOM);
    random_seed(RANDOM, 5);
    const Lander l = make_lander(4.0f, 0.0f, 0.0f, 0.0f, throttle);
    // The first number of the sequence is still waiting, so building the outline took none.
    EXPECT_EQ(random_next(RANDOM), first);
    // Upright at the origin the flame tip lies s + h + n + L below pos.
    const float len = throttle * 24.0f;
    // Exact equality works because the fixed part, 4 + 2 + 2 = 8, is a whole number and the flame
    // length is computed by the same product.
    EXPECT_EQ(l.flame.y, -(8.0f + len));
    EXPECT_EQ(l.flame.x, 0.0f);
}

TEST_F(LanderTest, ZeroThrottlePutsTheFlameOnTheMiddleOfTheNozzleBottom)
{
    // With no flame length left, the tip sits at 200 - 4 - 2 - 2 = 192, level with the nozzle's
    // lower corners.
    const Lander upright = make_lander(4.0f, 100.0f, 200.0f, 0.0f, 0.0f);
    expect_same_vec(upright.flame, vec_t(100.0f, 192.0f), "upright flame");

    const Lander tilted = make_lander(4.0f, 100.0f, 200.0f, 30.0f, 0.0f);
    // At 30 degrees both coordinates of the corners differ, so the midpoint checks the flame's
    // placing on both axes.
    const vec_t middle((tilted.nozzle_lb.x + tilted.nozzle_rb.x) / 2,
                       (tilted.nozzle_lb.y + tilted.nozzle_rb.y) / 2);
    expect_near_vec(tilted.flame, middle, 1e-4f, "tilted flame");
}

TEST_F(LanderTest, ExplodedPiecesDriftByTheirOwnAmountsPerCall)
{
    // Distinct amounts per piece, so a piece moved by another's amounts shows.
    GAME.lander_module_explode_xspeed = -1.5f;
    // These fields are amounts per call to lander_update_points, not per second: no time step
    // enters the drift.
    GAME.lander_module_explode_yspeed = 1.25f;
    GAME.lander_base_explode_xspeed = 0.75f;
    GAME.lander_base_explode_yspeed = 2.0f;
    GAME.lander_left_leg_explode_xspeed = -3.0f;
    GAME.lander_left_leg_explode_yspeed = 0.5f;
    GAME.lander_right_leg_explode_xspeed = 2.5f;
    GAME.lander_right_leg_explode_yspeed = -0.25f;
    GAME.lander_nozzle_explode_xspeed = -0.125f;
    GAME.lander_nozzle_explode_yspeed = 1.75f;

    // The outline has to be built before the explode flag is set, because afterwards the update
    // shifts the existing points instead of computing them from pos and angle.
    Lander l = make_lander(4.0f, 100.0f, 200.0f, 0.0f, 0.6f);
    const Lander before = l;
    // Upright, the left leg stands on the +x side.
    EXPECT_GT(before.left_leg_end.x, before.pos.x);
    EXPECT_GT(before.left_plat_beg.x, before.pos.x);

    l.explode = true;
    // The two calls use different throttles to show that a wreck ignores the throttle: no flame
    // grows, and the tip is put on nozzle_lb after that corner has moved.
    lander_update_points(l, 1.0f);
    expect_same_vec(l.flame, l.nozzle_lb, "flame after the first call");
    lander_update_points(l, 0.6f);
    expect_same_vec(l.flame, l.nozzle_lb, "flame after the second call");

    // The displacement expected per call for each point. Rows with zeros pin what must stay
    // behind: the debug box, the lights, up and the velocity. The flame has no row since it is
    // checked against the nozzle above.
    const struct {
        const char* name;
        vec_t Lander::*member;
        float dx;
        float dy;
    } moved[] = {
        {"pos", &Lander::pos, -1.5f, 1.25f},
        {"base_lt", &Lander::base_lt, 0.75f, 2.0f},
        {"base_lb", &Lander::base_lb, 0.75f, 2.0f},
        {"base_rt", &Lander::base_rt, 0.75f, 2.0f},
        {"base_rb", &Lander::base_rb, 0.75f, 2.0f},
        {"left_leg_beg", &Lander::left_leg_beg, -3.0f, 0.5f},
        {"left_leg_end", &Lander::left_leg_end, -3.0f, 0.5f},
        {"left_plat_beg", &Lander::left_plat_beg, -3.0f, 0.5f},
        {"left_plat_end", &Lander::left_plat_end, -3.0f, 0.5f},
        {"right_leg_beg", &Lander::right_leg_beg, 2.5f, -0.25f},
        {"right_leg_end", &Lander::right_leg_end, 2.5f, -0.25f},
        {"right_plat_beg", &Lander::right_plat_beg, 2.5f, -0.25f},
        {"right_plat_end", &Lander::right_plat_end, 2.5f, -0.25f},
        {"nozzle_lt", &Lander::nozzle_lt, -0.125f, 1.75f},
        {"nozzle_lb", &Lander::nozzle_lb, -0.125f, 1.75f},
        {"nozzle_rt", &Lander::nozzle_rt, -0.125f, 1.75f},
        {"nozzle_rb", &Lander::nozzle_rb, -0.125f, 1.75f},
        {"box_lt", &Lander::box_lt, 0.0f, 0.0f},
        {"box_lb", &Lander::box_lb, 0.0f, 0.0f},
        {"box_rt", &Lander::box_rt, 0.0f, 0.0f},
        {"box_rb", &Lander::box_rb, 0.0f, 0.0f},
        {"left_nav_light", &Lander::left_nav_light, 0.0f, 0.0f},
        {"right_nav_light", &Lander::right_nav_light, 0.0f, 0.0f},
        {"up", &Lander::up, 0.0f, 0.0f},
        {"vel", &Lander::vel, 0.0f, 0.0f},
    };
    for (const auto& m : moved) {
        const vec_t was = before.*m.member;
        // Added twice instead of using 2 * dx, to round as two separate calls do. For pos this
        // gives x = 100 - 1.5 - 1.5 = 97 and y = 200 + 1.25 + 1.25 = 202.5.
        expect_same_vec(l.*m.member, vec_t((was.x + m.dx) + m.dx, (was.y + m.dy) + m.dy), m.name);
    }
    EXPECT_EQ(l.angle_deg, before.angle_deg);
}

// Covers a second lander_init on a used record: what belongs to the whole game survives, what
// belongs to one flight is reset.
TEST_F(LanderTest, InitKeepsFuelAndScoresAndClearsTheExplosion)
{
    Lander l = make_lander(4.0f, 10.0f, 20.0f, 45.0f, 0.0f);
    l.fuel = 123.0f;
    l.score = 456;
    l.last_landing_score = 78;
    l.altitude = 9.5f;
    l.vel = vec_t(3.0f, 4.0f);
    lander_explode(l);
    // Moves the blink oscillator off zero again, since lander_explode has just restarted it;
    // otherwise the check for 0 after the init would prove nothing.
    lander_update_physics(l, 0.0f, STEP);

    lander_init(l, 100.0f, 200.0f, 4.0f, Color::WHITE, Color::WHITE);
    EXPECT_EQ(l.fuel, 123.0f);
    EXPECT_EQ(l.score, 456);
    EXPECT_EQ(l.last_landing_score, 78);
    EXPECT_EQ(l.altitude, 9.5f);
    EXPECT_FALSE(l.explode);
    // A new flight starts lying on its side, which is why make_lander sets its own angle after the
    // init.
    EXPECT_EQ(l.angle_deg, 90.0f);
    expect_same_vec(l.vel, vec_t(0.0f, 0.0f), "vel");
    expect_same_vec(l.pos, vec_t(100.0f, 200.0f), "pos");
    EXPECT_EQ(l.nav_light_wave.value(), 0.0f);
    EXPECT_EQ(l.air_friction, GAME.lander_air_friction);
    EXPECT_EQ(l.engine_power, GAME.lander_engine_power);
    // The outline is rebuilt at once, lying on its side without flame.
    expect_near_vec(l.box_lt, vec_t(104.0f, 196.0f), 1e-4f, "box_lt");
    // At 90 degrees the nozzle points towards -x, so the flameless tip is 4 + 2 + 2 = 8 to the
    // left of pos: 100 - 8 = 92.
    expect_near_vec(l.flame, vec_t(92.0f, 200.0f), 1e-4f, "flame");
}

// State before one physics step, the throttle during it, and the state expected after it.
struct PhysicsCase {
    const char* name;
    float angle_deg;
    vec_t pos;
    vec_t vel;
    float fuel;
    float throttle;
    // Expected after one step.
    vec_t pos_after;
    vec_t vel_after;
    float fuel_after;
};

// Reference values of one step from the rules of the flight model; dt 1/30 s.
const float EP = 3.0f * -9.8f;  // default engine power
// Multiplied by the negated velocity, so at 30 units per second the friction is -0.3 per second
// squared.
const float F = 0.01f;          // default air friction
const PhysicsCase PHYSICS_CASES[] = {
    {"at rest, engine off", 0.0f, {100.0f, 200.0f}, {0.0f, 0.0f}, 50.0f, 0.0f,
     {100.0f, 200.0f}, {0.0f, -0.32666668f}, 50.0f},
    {"at rest, full throttle", 0.0f, {100.0f, 200.0f}, {0.0f, 0.0f}, 1000.0f, 1.0f,
     {100.0f, 200.0f}, {0.0f, 0.6533334f}, 1000.0f - 0.33333334f},
    {"position uses the old velocity", 0.0f, {0.0f, 1000.0f}, {0.0f, -30.0f}, 50.0f, 1.0f,
     {0.0f, 999.0f}, {0.0f, -30.0f + (-EP + ((-F) * -30.0f + -9.8f)) * STEP}, 50.0f - 0.33333334f},
    {"x pushed over the limit", 90.0f, {0.0f, 500.0f}, {399.9f, 0.0f}, 50.0f, 1.0f,
     {399.9f * STEP, 500.0f}, {400.0f, -0.32666668f}, 50.0f - 0.33333334f},
    {"x below minus the limit", 0.0f, {0.0f, 500.0f}, {-405.0f, 0.0f}, 50.0f, 0.0f,
     {-405.0f * STEP, 500.0f}, {-400.0f, -0.32666668f}, 50.0f},
    {"y falling past the limit", 0.0f, {0.0f, 500.0f}, {0.0f, -399.9f}, 50.0f, 0.0f,
     {0.0f, 500.0f + -399.9f * STEP}, {0.0f, -400.0f}, 50.0f},
    {"y climbing past the limit", 0.0f, {0.0f, 500.0f}, {0.0f, 399.99f}, 50.0f, 1.0f,
     {0.0f, 500.0f + 399.99f * STEP}, {0.0f, 400.0f}, 50.0f - 0.33333334f},
    {"last fuel still gives full thrust", 0.0f, {100.0f, 200.0f}, {0.0f, 0.0f}, 0.2f, 1.0f,
     {100.0f, 200.0f}, {0.0f, 0.6533334f}, 0.0f},
    {"friction opposes the velocity", 0.0f, {0.0f, 500.0f}, {30.0f, 0.0f}, 50.0f, 0.0f,
     {30.0f * STEP, 500.0f}, {30.0f + (-F * 30.0f) * STEP, -0.32666668f}, 50.0f},
};

TEST_F(LanderTest, OneFixedPhysicsStep)
{
    for (const PhysicsCase& c : PHYSICS_CASES) {
        SCOPED_TRACE(c.name);
        // Building the outline at the case's angle also sets the up vector, which gives the thrust
        // its direction in the step.
        Lander l = make_lander(4.0f, c.pos.x, c.pos.y, c.angle_deg, 0.0f);
        // Set after the lander is built, because lander_init clears the velocity and leaves the
        // fuel as it was.
        l.vel = c.vel;
        l.fuel = c.fuel;
        lander_update_physics(l, c.throttle, STEP);
        if (c.angle_deg == 0.0f) {
            expect_same_vec(l.pos, c.pos_after, "pos");
            expect_same_vec(l.vel, c.vel_after, "vel");
        } else {
            // On its side the thrust has a rounding residue across its axis.
            expect_near_vec(l.pos, c.pos_after, 1e-4f, "pos");
            // Exact in spite of the turn, because the only tilted case ends on the limit: 399.9 +
            // (29.4 - 3.999) / 30 is about 400.75 and is cut to 400.
            EXPECT_EQ(l.vel.x, c.vel_after.x);
            EXPECT_NEAR(l.vel.y, c.vel_after.y, 1e-4f);
        }
        EXPECT_EQ(l.fuel, c.fuel_after);
    }
}

// With all forces off, a speed equal to the limit must pass through unchanged on both axes and
// with both signs.
TEST_F(LanderTest, SpeedExactlyAtTheLimitStays)
{
    const float values[] = {400.0f, -400.0f};
    for (float v : values) {
        Lander l = make_lander(4.0f, 0.0f, 500.0f, 0.0f, 0.0f);
        // Friction is taken from the lander's own copy, made by lander_init, while gravity comes
        // from GAME during the step. Left on, friction alone would slow 400 by 4 / 30 = 0.133.
        l.air_friction = 0.0f;
        GAME.level_gravity = 0.0f;
        l.vel = vec_t(v, v);
        lander_update_physics(l, 0.0f, STEP);
        expect_same_vec(l.vel, vec_t(v, v), "vel");
    }
}

TEST_F(LanderTest, ForcesFollowTheDocumentedSumInSinglePrecision)
{
    // Attitude, velocity and throttle chosen so that another order of the sum
    // rounds differently.
    Lander l = make_lander(4.0f, 321.0f, 654.0f, 33.0f, 0.0f);
    l.vel = vec_t(37.3f, -12.7f);
    l.fuel = 500.0f;
    const float throttle = 0.8f;
    // The step overwrites position and velocity, so the inputs of the expected sums are copied
    // first.
    const vec_t up = l.up;
    const vec_t vel = l.vel;
    const vec_t pos = l.pos;

    lander_update_physics(l, throttle, STEP);

    const float thrust = throttle * EP;
    // The brackets matter: friction and gravity are added first and the thrust joins last. Another
    // grouping can differ in the last bit and fail the exact comparison. The 0.0f stands for the
    // missing sideways gravity.
    const float ax = thrust * up.x + ((-F) * vel.x + 0.0f);
    const float ay = thrust * up.y + ((-F) * vel.y + -9.8f);
    expect_same_vec(l.pos, vec_t(pos.x + vel.x * STEP, pos.y + vel.y * STEP), "pos");
    expect_same_vec(l.vel, vec_t(vel.x + ax * STEP, vel.y + ay * STEP), "vel");
    // Fuel falls by throttle * 10 per second, here 0.8 * 10 / 30 = 0.267. The factors stay in this
    // order for the same rounding.
    EXPECT_EQ(l.fuel, 500.0f - throttle * 10.0f * STEP);
    // The thrust pushes away from the nozzle: up points down-left at 33 degrees.
    EXPECT_GT(l.vel.y, vel.y + -9.8f * STEP);
}

TEST_F(LanderTest, BlinkOscillatorRunsOnEveryStep)
{
    Lander l = make_lander(4.0f, 0.0f, 500.0f, 0.0f, 0.0f);
    EXPECT_EQ(l.nav_light_wave.value(), 0.0f);
    for (int i = 0; i < 9; ++i)
        lander_update_physics(l, 0.0f, STEP);
    // The signs fit a sine of 10 times the elapsed time: 9 steps give sin(3.0), about 0.14, and 10
    // steps give sin(3.33), about -0.19. The sign change therefore falls between these two steps.
    EXPECT_GT(l.nav_light_wave.value(), 0.0f) << "after 9 steps";
    lander_update_physics(l, 0.0f, STEP);
    EXPECT_LT(l.nav_light_wave.value(), 0.0f) << "after 10 steps";
}

// Exploding changes only the flag and the oscillator; the pieces start to drift with the next
// lander_update_points.
TEST_F(LanderTest, ExplodeOnlyMarksTheLanderAndRestartsTheBlink)
{
    Lander l = make_lander(4.0f, 100.0f, 200.0f, 20.0f, 0.4f);
    l.vel = vec_t(12.0f, -7.0f);
    l.fuel = 42.0f;
    lander_update_physics(l, 0.4f, STEP);
    // Rebuilt after the step so that the outline belongs to the moved position.
    lander_update_points(l, 0.4f);
    // A precondition: if the oscillator still stood at 0, the restart checked below could not be
    // seen.
    ASSERT_NE(l.nav_light_wave.value(), 0.0f);
    const Lander before = l;

    lander_explode(l);
    EXPECT_TRUE(l.explode);
    EXPECT_EQ(l.nav_light_wave.value(), 0.0f);
    expect_same_vec(l.pos, before.pos, "pos");
    expect_same_vec(l.vel, before.vel, "vel");
    EXPECT_EQ(l.fuel, before.fuel);
    EXPECT_EQ(l.angle_deg, before.angle_deg);
    // Compared exactly, since these points must not be computed again, let alone moved.
    for (vec_t Lander::*m : OUTLINE_MEMBERS)
        expect_same_vec(l.*m, before.*m, "outline point");

    // A second explosion restarts the blink again and nothing else.
    lander_update_physics(l, 0.0f, STEP);
    // The step before has moved the oscillator on, so the value of 0 below has to come from this
    // second call.
    lander_explode(l);
    EXPECT_TRUE(l.explode);
    EXPECT_EQ(l.nav_light_wave.value(), 0.0f);
}

}  // namespace
