#pragma once
// The level: a wrapping chain of terrain segments built from the terrain table,
// its stars, the terrain queries, the landing pads, the touchdown judgement and
// the drawing. Also owns the world-to-screen mapping of the camera.

#include <cstddef>
#include <vector>

#include "draw.h"
#include "lander.h"
#include "misc.h"

enum {
    LEVEL_IN_FLIGHT = 0,
    LEVEL_LANDED = 1,
    LEVEL_LANDED_HARD = 2,
    LEVEL_CRASHED = 3,
};

// One straight piece of terrain; the height at x is k * x + b.
struct Segment {
    float k;
    float b;
    vec_t begin;  // the smaller x
    vec_t end;    // equals the begin of the next segment
    bool good_for_landing;
    float landing_score_factor;  // pad multiplier of this flight, 0 when not a pad

    // Throws "Segment must not be vertical" when the two x are equal.
    Segment(const vec_t& begin, const vec_t& end);

    bool horizontal() const;
    float width() const;
    // The left end belongs to the segment, the right end does not.
    bool within(const float& x) const;
};

struct Level {
    std::vector<Segment> segments;
    // Search cache, moved by the read-only queries; -1 after a failed search.
    mutable int current_segment = 0;
    std::vector<vec_t> stars;
    Color color;
};

// Builds the level from the terrain table once at start-up, reading the lander's
// size (pad widths) and position (first search). Throws "level_init not enough
// data" or "Segment must not be vertical".
void level_init(Level& level, const Lander& lander, const Color& color);

// level_init on any table of values from 43 to 350, entry i standing at
// x = width * i / (size - 1).
void level_init_from_table(Level& level, const Lander& lander, const Color& color, const int* table,
                           int size);

// Sets level.current_segment to the segment whose x range holds pos.x, or -1;
// x is not wrapped. Walks from the cached segment.
void level_search_segment(const Level& level, const vec_t& pos);

// Height of pos above the terrain at the wrapped, truncated x; 1.0 when no
// segment is found. Leaves the cache at that segment.
float level_get_altitude(const Level& level, const vec_t& pos);

// Clears every multiplier and picks up to num_areas pads (x5, x3, x2 by width).
void level_generate_best_landing_areas(Level& level, const Lander& lander, size_t num_areas);

// Sets lander.altitude to the lowest corner tested; on a touch judges it and
// credits the score. Returns one of the LEVEL_ results.
int level_check_collisions(const Level& level, Lander& lander);

// The judgement of a touch, made by level_check_collisions on the frame of the
// touch: the flat segment under more than the minimum share of the bottom span
// decides, then roll and speeds. Throws "level_check_landing invalid segment
// index" when current_segment is negative.
int level_check_landing(const Level& level, Lander& lander);

// Terrain, pads with their labels and stars, across the screen with the wrap.
// Starts from the segment at the screen's left edge and leaves the search
// cache as level_settle_cache() does.
void level_draw(const Level& level, bool alias);

// Leaves the search cache as drawing the level leaves it: on the segment at
// the screen's left edge, unless it held a segment past the first two. Doing
// it twice is doing it once, so a frame advanced without drawing ends with the
// cache of a drawn one. Returns the terrain height at the left edge.
float level_settle_cache(const Level& level);

// World to screen pixels through the camera: scroll added, y turned over.
float level_map_to_screen_x(float xunits);
float level_map_to_screen_y(float yunits);
