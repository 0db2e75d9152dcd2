#pragma once
// Shared helpers of every module: the 2-D vector, the numeric helpers, the blink
// oscillator, the settings record and the camera state. No display library here.

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "random.h"

struct vec_t {
    float x;
    float y;

    vec_t(float xcoord = 0.0f, float ycoord = 0.0f) : x(xcoord), y(ycoord) {}

    void set(float xcoord, float ycoord)
    {
        x = xcoord;
        y = ycoord;
    }
};

// Degrees to radians in single precision: product first, then the division.
inline float deg_to_rad(float deg)
{
    const float PI = 3.14159265358979323846f;
    return (deg * PI) / 180.0f;
}

inline vec_t vec_diff(const vec_t& v1, const vec_t& v2)
{
    return vec_t(v1.x - v2.x, v1.y - v2.y);
}

inline vec_t vec_sum(const vec_t& v1, const vec_t& v2)
{
    return vec_t(v1.x + v2.x, v1.y + v2.y);
}

inline vec_t vec_scale(const vec_t& v, float factor)
{
    return vec_t(v.x * factor, v.y * factor);
}

// Sine and cosine of single-precision radians: the double ones rounded once,
// which is the correctly rounded value at every input a flight reaches. The C
// libraries' sinf and cosf part in the last bit there (musl's from glibc's, and
// glibc's with FMA from without); tests/trig_test.cpp pins these on every target.
inline float fsin(float rad)
{
    return static_cast<float>(std::sin(static_cast<double>(rad)));
}

inline float fcos(float rad)
{
    return static_cast<float>(std::cos(static_cast<double>(rad)));
}

// Rotation when sine and cosine are already known; the outline rebuild shares
// one pair for all its points. Clockwise for positive angles, y up.
inline vec_t vec_rotate_sc(const vec_t& vec, float _sin, float _cos)
{
    return vec_t(vec.y * _sin + vec.x * _cos, vec.y * _cos - vec.x * _sin);
}

// Turns vec clockwise (y up) by ang_deg degrees.
inline vec_t vec_rotate(const vec_t& vec, float ang_deg)
{
    const float ang_rad = deg_to_rad(ang_deg);
    return vec_rotate_sc(vec, fsin(ang_rad), fcos(ang_rad));
}

// Turns the vector from vec to center, not from center to vec: at 0 degrees the
// result is vec reflected through center. The lander's outline relies on it.
inline vec_t vec_rotate(const vec_t& vec, const vec_t& center, float ang_deg)
{
    return vec_sum(center, vec_rotate(vec_diff(center, vec), ang_deg));
}

// Uniform in [0, 1] from the game's generator: one over its largest number,
// 2^31 - 1, which rounds to 2^31 in single precision.
inline float frand()
{
    return static_cast<float>(random_next(RANDOM)) * 4.656612873077392578125e-10f;
}

// Absolute tolerance of the type's machine epsilon: exact for integers.
template <typename T>
inline bool equal(T left, T right)
{
    return std::abs(left - right) <= std::numeric_limits<T>::epsilon();
}

// A sine oscillator with an angular frequency (radians per unit of dt).
class Wave {
public:
    Wave(float frequency = 1.0f, float phase = 0.0f) : frequency_(frequency), phase_(phase)
    {
        reset();
    }

    void reset()
    {
        time_ = 0.0f;
        update(0.0f);
    }

    void update(float dt)
    {
        time_ += dt;
        last_value_ = fsin(frequency_ * time_ - phase_);
    }

    float value() const { return last_value_; }

private:
    float frequency_;
    float phase_;
    float time_ = 0.0f;
    float last_value_ = 0.0f;
};

// The game's frames per second, which everything that paces or counts frames
// reads; the settings' fps holds it too.
constexpr int GAME_FRAME_RATE = 30;

// The settings of the game. Start-up fills it with the defaults; lengths are world
// units, speeds world units per second, angles degrees, screen sizes pixels.
struct Game {
    // Screen.
    int screen_width;
    int screen_height;
    int fps;

    // Level map.
    int level_map_width;
    int level_map_height;
    int level_max_stars;

    // Landing rules.
    int level_allowed_landing_roll;
    int level_allowed_soft_landing_xspeed;
    int level_allowed_soft_landing_yspeed;
    int level_allowed_hard_landing_xspeed;
    int level_allowed_hard_landing_yspeed;
    int level_minimum_intersection_with_landing_area;
    float level_landing_size_factor;

    // Physics.
    float level_gravity;
    float lander_air_friction;
    float lander_engine_power;

    // Drift of the pieces of an exploded lander, per frame.
    float lander_module_explode_xspeed;
    float lander_module_explode_yspeed;
    float lander_base_explode_xspeed;
    float lander_base_explode_yspeed;
    float lander_left_leg_explode_xspeed;
    float lander_left_leg_explode_yspeed;
    float lander_right_leg_explode_xspeed;
    float lander_right_leg_explode_yspeed;
    float lander_nozzle_explode_xspeed;
    float lander_nozzle_explode_yspeed;

    // Lander.
    float lander_rot_step;
    float lander_throttle_step;
    float lander_fuel_speed;
    float lander_fuel_capacity;
    float lander_launch_xpos;
    float lander_launch_ypos;
    float lander_launch_xspeed;
    float lander_launch_yspeed;
    float lander_launch_angle;
    float lander_size;

    // Game.
    int game_scroll_ytrigger;
    int game_scroll_xtrigger;
    int game_show_debug_objects;
    int game_speed_limit;

    // Level builder.
    float level_builder_max_height;
    float level_builder_min_height;

    // Daily games: how far along the terrain a day's launch point lies from the
    // day before's, in whole units, wrapped at the map's width.
    int daily_launch_step;
};

// The camera: scroll offsets in world units and the scale from units to pixels.
struct ScreenInfo {
    int xscroll;
    int yscroll;
    float zoom;
};

extern int COLLISION;
extern ScreenInfo SCREEN;
extern Game GAME;

// Replaces str with the local time as YYYY_MM_DD_HHMMSS.
void util_current_time_to_string(std::string& str);

// Replaces str with the broken-down time as YYYY_MM_DD_HHMMSS, every field
// padded with zeros.
void util_time_to_string(const std::tm& time, std::string& str);

// True when a file of that name exists, whether or not it can be read.
bool util_check_filename(const std::string& filename);
