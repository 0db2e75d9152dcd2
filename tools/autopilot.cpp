// Autopilot: cruises above the highest terrain between the lander and the pad,
// brakes over the pad and comes down upright and slowly on its middle. Every
// rate is a plain proportional law turned into a tilt (in the game's 10-degree
// steps) and a throttle (in its 0.2 steps).

#include "autopilot.h"

#include <algorithm>
#include <cmath>

namespace {

const float CRUISE_CLEARANCE = 90.0f;
const float HOVER_HEIGHT = 40.0f;  // above the pad while still lining up
const float THRUST = 29.4f;        // full-throttle acceleration
const float GRAVITY = 9.8f;

float clampf(float v, float lo, float hi)
{
    return std::max(lo, std::min(hi, v));
}

float wrap(float x)
{
    const float width = static_cast<float>(GAME.level_map_width);
    x = std::fmod(x, width);
    return x < 0 ? x + width : x;
}

// Signed shortest way from x to target across the seam.
float way(float x, float target)
{
    const float width = static_cast<float>(GAME.level_map_width);
    float d = wrap(target) - wrap(x);
    if (d > width / 2)
        d -= width;
    if (d < -width / 2)
        d += width;
    return d;
}

// Highest terrain over the x range [x0, x0 + d] (d may be negative), wrapped.
float terrain_max(const Level& level, float x0, float d)
{
    const float lo = std::min(x0, x0 + d) - 60.0f;
    const float hi = std::max(x0, x0 + d) + 60.0f;
    const float width = static_cast<float>(GAME.level_map_width);
    float top = 0.0f;
    for (const Segment& s : level.segments) {
        for (float shift : {-width, 0.0f, width}) {
            if (s.end.x + shift >= lo && s.begin.x + shift <= hi)
                top = std::max(top, std::max(s.begin.y, s.end.y));
        }
    }
    return top;
}

}  // namespace

int autopilot_choose_pad(const Level& level, const Lander& lander)
{
    int best = -1;
    float best_cost = 0.0f;
    for (int i = 0; i < static_cast<int>(level.segments.size()); ++i) {
        const Segment& s = level.segments[i];
        if (!s.good_for_landing)
            continue;
        const float centre = (s.begin.x + s.end.x) / 2;
        // A pad counts as much nearer than a plain flat stretch.
        const float cost = std::fabs(way(lander.pos.x, centre)) +
                           (s.landing_score_factor > 0 ? 0.0f : 10000.0f);
        if (best < 0 || cost < best_cost) {
            best = i;
            best_cost = cost;
        }
    }
    return best;
}

AutopilotKeys autopilot_keys(const Level& level, const Lander& lander, float throttle, int target)
{
    AutopilotKeys keys;
    if (target < 0 || target >= static_cast<int>(level.segments.size()))
        return keys;

    const Segment& pad = level.segments[target];
    const float centre = (pad.begin.x + pad.end.x) / 2;
    const float dx = way(lander.pos.x, centre);
    const float feet = lander.pos.y - (2 * lander.size + std::ceil(lander.size * 0.5f));
    const float above_pad = feet - pad.begin.y;

    float vx_wanted;
    float vy_wanted;
    if (std::fabs(dx) > 30.0f) {
        const float cruise = terrain_max(level, lander.pos.x, dx) + CRUISE_CLEARANCE;
        vx_wanted = clampf(0.5f * dx, -70.0f, 70.0f);
        vy_wanted = clampf(0.8f * (cruise - feet), -35.0f, 25.0f);
    } else if (std::fabs(dx) > 3.0f || std::fabs(lander.vel.x) > 4.0f) {
        vx_wanted = clampf(0.6f * dx, -10.0f, 10.0f);
        vy_wanted = clampf(0.8f * (HOVER_HEIGHT - above_pad), -8.0f, 15.0f);
    } else {
        vx_wanted = clampf(0.6f * dx, -2.0f, 2.0f);
        vy_wanted = -clampf(0.3f * above_pad, 4.0f, 20.0f);
    }

    const float ax = clampf(0.9f * (vx_wanted - lander.vel.x), -12.0f, 12.0f);
    const float ay = clampf(0.9f * (vy_wanted - lander.vel.y), -8.0f, 15.0f) + GRAVITY;

    // Tilt towards the wanted acceleration; upright for the last metres.
    float tilt = std::atan2(ax, std::max(ay, 1.0f)) * 57.29578f;
    tilt = clampf(tilt, -40.0f, 40.0f);
    if (above_pad < 12.0f && std::fabs(dx) < 8.0f)
        tilt = 0.0f;
    const float step = GAME.lander_rot_step;
    const float wanted_angle = std::round(tilt / step) * step;
    if (lander.angle_deg < wanted_angle - step / 2)
        keys.right = true;
    else if (lander.angle_deg > wanted_angle + step / 2)
        keys.left = true;

    const float cos_a = std::cos(lander.angle_deg * 0.017453292f);
    float wanted_throttle = 0.0f;
    if (cos_a > 0.5f)
        wanted_throttle = clampf(ay / (THRUST * cos_a), 0.0f, 1.0f);
    keys.up = throttle < wanted_throttle - GAME.lander_throttle_step / 2;
    return keys;
}
