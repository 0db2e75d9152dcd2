#pragma once
// The one lander of the game: its record, outline, flight physics, explosion
// and drawing. World units, y up; angles in degrees, clockwise on the screen.

#include "draw.h"
#include "misc.h"

struct Lander {
    float size = 0.0f;  // half the base width and the length of a leg
    vec_t pos;          // centre of the module, pivot of every rotation
    Color color;
    Color flame_color;
    float angle_deg = 0.0f;  // 0 upright; never normalised

    vec_t base_lt, base_lb, base_rt, base_rb;
    vec_t left_leg_beg, left_leg_end, right_leg_beg, right_leg_end;
    vec_t left_plat_beg, left_plat_end, right_plat_beg, right_plat_end;
    vec_t nozzle_lt, nozzle_lb, nozzle_rt, nozzle_rb;
    vec_t flame;
    vec_t left_nav_light, right_nav_light;
    vec_t box_lt, box_lb, box_rt, box_rb;

    float air_friction = 0.0f;  // per second
    float engine_power = 0.0f;  // acceleration along up at full throttle
    vec_t vel;                  // units per second
    vec_t up;                   // unit vector from the module towards the nozzle
    bool explode = false;
    float altitude = 0.0f;  // clearance of the collision box above the terrain
    float fuel = 0.0f;
    int score = 0;               // of the whole game
    int last_landing_score = 0;  // credited by the latest landing
    Wave nav_light_wave;
};

// A fresh lander at (xpos, ypos), at the launch angle, at rest, not exploded,
// with a rebuilt outline. Keeps fuel, scores and altitude.
void lander_init(Lander& lander, float xpos, float ypos, float size, const Color& color,
                 const Color& flame_color);

// Rebuilds the outline, box, up and lights from size, pos, angle and throttle
// (0..1; exactly 1 flickers the flame with one draw of RANDOM). Once exploded it
// drifts the pieces by the settings' per-frame amounts instead.
void lander_update_points(Lander& lander, float throttle);

// One fixed step of dt seconds: gravity, friction and thrust along up, speed
// limit per component, fuel burnt by throttle (never below 0).
void lander_update_physics(Lander& lander, float throttle, float dt);

// Marks the lander as exploded and restarts its blink oscillator.
void lander_explode(Lander& lander);

// Draws module, outline, flame, navigation lights (zoomed in, not exploded) and,
// in debug mode, the collision box, in world units.
void lander_draw(const Lander& lander, bool alias);
