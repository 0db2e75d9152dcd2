// The lander: its outline rebuilt from size, position and angle every frame, its
// flight physics with a fixed step, its explosion into drifting pieces, and its
// drawing in world units.

#include "lander.h"

#include <cmath>

#include "level.h"

// Outline offsets are laid out for vec_rotate(point, pos, angle), which reflects
// through pos: legs at positive dy end up under the module, and the members named
// left end up on the +x side of an upright lander.
static void lander_update_shape(Lander& lander, float throttle)
{
    const float s = lander.size;
    const float h = static_cast<float>(std::ceil(s * 0.5f));
    const float n = static_cast<float>(std::floor(static_cast<double>(s) / 1.8));
    const float flame_len = 6.0f * s;
    const float flame_amp = static_cast<float>(std::ceil(flame_len * 0.5f));

    // Exact comparison on purpose: full throttle flickers, anything less does not.
    const float flame_length =
        throttle == 1.0f ? flame_len + flame_amp * frand() : throttle * flame_len;

    const vec_t& p = lander.pos;
    const float ang_rad = deg_to_rad(lander.angle_deg);
    const float sin_a = fsin(ang_rad);
    const float cos_a = fcos(ang_rad);

    // The point pos + (dx, dy), turned like vec_rotate(point, pos, angle).
    auto place = [&](float x, float y) {
        return vec_sum(p, vec_rotate_sc(vec_diff(p, vec_t(x, y)), sin_a, cos_a));
    };

    const float top = p.y + s;           // dy = s
    const float bottom = top + h;        // dy = s + h
    const float ground = p.y + 2 * s + h;  // dy = 2s + h
    const float left = p.x - s;          // dx = -s
    const float right = p.x + s;         // dx = s

    lander.base_lt = place(left, top);
    lander.base_lb = place(left, bottom);
    lander.base_rt = place(right, top);
    lander.base_rb = place(right, bottom);

    lander.left_leg_beg = place(left, bottom);
    lander.left_leg_end = place(left - 0.5f, ground);
    lander.right_leg_beg = place(right, bottom);
    lander.right_leg_end = place(right + 0.5f, ground);

    lander.left_plat_beg = place(left - 0.5f - 0.5f, ground);
    lander.left_plat_end = place(left - 0.5f + 0.5f, ground);
    lander.right_plat_beg = place(right + 0.5f - 0.5f, ground);
    lander.right_plat_end = place(right + 0.5f + 0.5f, ground);

    lander.nozzle_lt = place(left + 0.2f, bottom);
    lander.nozzle_lb = place(left - 0.1f, bottom + n);
    lander.nozzle_rt = place(right - 0.2f, bottom);
    lander.nozzle_rb = place(right + 0.1f, bottom + n);

    lander.flame = place(p.x + 0.0f, bottom + n + flame_length);

    lander.box_lt = place(left, p.y - s);
    lander.box_rt = place(right, p.y - s);
    lander.box_lb = lander.left_plat_beg;
    lander.box_rb = lander.right_plat_end;

    lander.up = vec_rotate_sc(vec_t(0.0f, -1.0f), sin_a, cos_a);

    lander.left_nav_light = vec_sum(p, vec_rotate_sc(vec_t(-1.5f * s, 0.0f), sin_a, cos_a));
    lander.right_nav_light = vec_sum(p, vec_rotate_sc(vec_t(1.5f * s, 0.0f), sin_a, cos_a));
}

static void move(vec_t& point, float dx, float dy)
{
    point.x += dx;
    point.y += dy;
}

// The pieces keep the shape and attitude they had at the crash and drift apart
// by fixed amounts per call.
static void lander_update_pieces(Lander& lander)
{
    move(lander.pos, GAME.lander_module_explode_xspeed, GAME.lander_module_explode_yspeed);

    const float bx = GAME.lander_base_explode_xspeed;
    const float by = GAME.lander_base_explode_yspeed;
    move(lander.base_lt, bx, by);
    move(lander.base_rt, bx, by);
    move(lander.base_lb, bx, by);
    move(lander.base_rb, bx, by);

    const float lx = GAME.lander_left_leg_explode_xspeed;
    const float ly = GAME.lander_left_leg_explode_yspeed;
    move(lander.left_leg_beg, lx, ly);
    move(lander.left_leg_end, lx, ly);
    move(lander.left_plat_beg, lx, ly);
    move(lander.left_plat_end, lx, ly);

    const float rx = GAME.lander_right_leg_explode_xspeed;
    const float ry = GAME.lander_right_leg_explode_yspeed;
    move(lander.right_leg_beg, rx, ry);
    move(lander.right_leg_end, rx, ry);
    move(lander.right_plat_beg, rx, ry);
    move(lander.right_plat_end, rx, ry);

    const float nx = GAME.lander_nozzle_explode_xspeed;
    const float ny = GAME.lander_nozzle_explode_yspeed;
    move(lander.nozzle_lt, nx, ny);
    move(lander.nozzle_rt, nx, ny);
    move(lander.nozzle_lb, nx, ny);
    move(lander.nozzle_rb, nx, ny);

    lander.flame = lander.nozzle_lb;
}

// A component exactly at the limit is left alone.
static void clamp_speed(float& component, float limit)
{
    if (component > limit)
        component = limit;
    else if (component < -limit)
        component = -limit;
}

void lander_init(Lander& lander, float xpos, float ypos, float size, const Color& color,
                 const Color& flame_color)
{
    lander.pos = vec_t(xpos, ypos);
    lander.size = size;
    lander.color = color;
    lander.flame_color = flame_color;
    lander.angle_deg = GAME.lander_launch_angle;
    lander.vel = vec_t(0.0f, 0.0f);
    lander.air_friction = GAME.lander_air_friction;
    lander.engine_power = GAME.lander_engine_power;
    lander.explode = false;
    lander.nav_light_wave = Wave(10.0f, 0.0f);
    lander_update_points(lander, 0.0f);
}

void lander_update_points(Lander& lander, float throttle)
{
    if (lander.explode)
        lander_update_pieces(lander);
    else
        lander_update_shape(lander, throttle);
}

void lander_update_physics(Lander& lander, float throttle, float dt)
{
    lander.nav_light_wave.update(dt);

    const vec_t ge_force(0.0f, GAME.level_gravity);
    const vec_t air_friction = vec_scale(lander.vel, -lander.air_friction);
    const vec_t engine_power = vec_scale(lander.up, throttle * lander.engine_power);
    const vec_t acc = vec_sum(engine_power, vec_sum(air_friction, ge_force));

    // Old velocity on purpose: position is integrated before velocity.
    lander.pos = vec_sum(lander.pos, vec_scale(lander.vel, dt));
    lander.vel = vec_sum(lander.vel, vec_scale(acc, dt));

    const float limit = static_cast<float>(GAME.game_speed_limit);
    clamp_speed(lander.vel.x, limit);
    clamp_speed(lander.vel.y, limit);

    // Full thrust even in the step that empties the tank; the controls close
    // the throttle once the fuel reads exactly 0.
    lander.fuel = lander.fuel - throttle * GAME.lander_fuel_speed * dt;
    if (lander.fuel < 0.0f)
        lander.fuel = 0.0f;
}

void lander_explode(Lander& lander)
{
    lander.explode = true;
    lander.nav_light_wave.reset();
}

void lander_draw(const Lander& lander, bool alias)
{
    const float radius =
        SCREEN.zoom < 1.0f
            ? 2.0f
            : static_cast<float>(static_cast<double>(lander.size) * (static_cast<double>(SCREEN.zoom) * 1.5));
    draw_circle(lander.pos, radius, lander.color, alias, DRAW_IN_WORLD, DRAW_OUTLINE);

    const Color& c = lander.color;
    draw_line(lander.base_lt, lander.base_rt, c, alias, DRAW_IN_WORLD);
    draw_line(lander.base_rt, lander.base_rb, c, alias, DRAW_IN_WORLD);
    draw_line(lander.base_rb, lander.base_lb, c, alias, DRAW_IN_WORLD);
    draw_line(lander.base_lb, lander.base_lt, c, alias, DRAW_IN_WORLD);
    draw_line(lander.left_leg_beg, lander.left_leg_end, c, alias, DRAW_IN_WORLD);
    draw_line(lander.right_leg_beg, lander.right_leg_end, c, alias, DRAW_IN_WORLD);
    // Only half of each plate shows: from its first point to the leg's end.
    draw_line(lander.left_plat_beg, lander.left_leg_end, c, alias, DRAW_IN_WORLD);
    draw_line(lander.right_plat_beg, lander.right_leg_end, c, alias, DRAW_IN_WORLD);
    draw_line(lander.nozzle_lt, lander.nozzle_lb, c, alias, DRAW_IN_WORLD);
    draw_line(lander.nozzle_lb, lander.nozzle_rb, c, alias, DRAW_IN_WORLD);
    draw_line(lander.nozzle_rb, lander.nozzle_rt, c, alias, DRAW_IN_WORLD);

    draw_line(lander.nozzle_lb, lander.flame, lander.flame_color, alias, DRAW_IN_WORLD);
    draw_line(lander.nozzle_rb, lander.flame, lander.flame_color, alias, DRAW_IN_WORLD);

    if (SCREEN.zoom >= 1.0f && !lander.explode) {
        bool left_light = lander.nav_light_wave.value() > 0.0f;
        bool right_light = !left_light;
        // A landed lander shows both lights steadily.
        if (COLLISION == LEVEL_LANDED || COLLISION == LEVEL_LANDED_HARD)
            left_light = right_light = true;
        if (left_light)
            draw_circle(lander.left_nav_light, 1.0f, Color::RED, DRAW_SHARP, DRAW_IN_WORLD, DRAW_FILLED);
        if (right_light)
            draw_circle(lander.right_nav_light, 1.0f, Color::GREEN, DRAW_SHARP, DRAW_IN_WORLD, DRAW_FILLED);
    }

    if (GAME.game_show_debug_objects != 0) {
        draw_line(lander.box_lt, lander.box_rt, Color::RED, alias, DRAW_IN_WORLD);
        draw_line(lander.box_rt, lander.box_rb, Color::RED, alias, DRAW_IN_WORLD);
        draw_line(lander.box_rb, lander.box_lb, Color::RED, alias, DRAW_IN_WORLD);
        draw_line(lander.box_lb, lander.box_lt, Color::RED, alias, DRAW_IN_WORLD);
    }
}
