// The level: builds the wrapping terrain from the terrain table, answers which
// segment lies under a point (with a one-index cache), picks the landing pads,
// judges touchdowns and draws terrain, pads and stars across the screen.

// The drawing's assertions stay in a release build: a broken invariant must end
// with the assertion report, not read outside the segments.
#undef NDEBUG

#include "level.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "level-data.h"

namespace {

const int score_base = 100;

// x wrapped into [0, width) the way every terrain lookup does it: truncated first.
int wrap_x(float x)
{
    int wrapped = static_cast<int>(x) % GAME.level_map_width;
    if (wrapped < 0)
        wrapped += GAME.level_map_width;
    return wrapped;
}

float builder_get_x(int index, int last_index)
{
    return static_cast<float>(GAME.level_map_width) * static_cast<float>(index) /
           static_cast<float>(last_index);
}

float builder_get_height(int value)
{
    const float height_diff = GAME.level_builder_max_height - GAME.level_builder_min_height;
    const float factor = static_cast<float>(value - kLevelArrayDataMin) /
                         static_cast<float>(kLevelArrayDataMax - kLevelArrayDataMin);
    return GAME.level_builder_min_height + factor * height_diff;
}

float overlap(float a0, float a1, float b0, float b1)
{
    const float lo = a0 > b0 ? a0 : b0;
    const float hi = a1 < b1 ? a1 : b1;
    return hi > lo ? hi - lo : 0.0f;
}

// Share of the bottom span [left, right] over a flat segment, in percent. A span
// that straddles the seam is unwrapped and measured against the segment and its
// copy one map width further, so that it judges like any other touchdown.
float level_landing_percent(const Segment& segment, float left, float right, bool seam)
{
    const float start = segment.begin.x;
    const float end = segment.end.x;
    if (seam) {
        const float width = static_cast<float>(GAME.level_map_width);
        const float unwrapped = right + width;
        const float isect =
            overlap(left, unwrapped, start, end) + overlap(left, unwrapped, start + width, end + width);
        return isect * 100 / (unwrapped - left);
    }
    float isect = end - start;
    if (left > start)
        isect -= left - start;
    if (right < end)
        isect -= end - right;
    return isect * 100 / (right - left);
}

// Draws segment index as a pad spanning screen x0..x1 and returns true, or returns
// false for a segment that is not good for landing. x0 == 0: cut at the left edge.
bool level_draw_landing_area(const Level& level, int x0, int x1, int index, bool alias)
{
    assert(index >= 0);
    assert(index < (int)level.segments.size());
    const Segment& area = level.segments[index];
    if (!area.good_for_landing)
        return false;

    const int xx0 =
        x0 != 0 ? x0
                : static_cast<int>(static_cast<float>(x1) - (area.end.x - area.begin.x) * SCREEN.zoom);
    const int y = static_cast<int>(level_map_to_screen_y(area.begin.y));
    if (area.landing_score_factor > 0) {
        // Reused so that a frame allocates nothing.
        static std::string label;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "x%d", static_cast<int>(area.landing_score_factor));
        label = buffer;
        draw_text(label, vec_t(static_cast<float>(xx0 + (x1 - xx0) / 2), static_cast<float>(y + 5)),
                  Color::RED, DRAW_ON_SCREEN, DRAW_CENTRED, DRAW_FROM_CORNER);
    }
    // From x0, not xx0: a pad cut at the left edge is drawn from the edge.
    draw_line(vec_t(static_cast<float>(x0), static_cast<float>(y)),
              vec_t(static_cast<float>(x1), static_cast<float>(y)), Color::RED, alias, DRAW_ON_SCREEN);
    return true;
}

void level_build_points(const int* table, int size, std::vector<vec_t>& points)
{
    const int last = size - 1;
    auto emit = [&](int i) { points.emplace_back(builder_get_x(i, last), builder_get_height(table[i])); };

    // Only the two ends of a run of equal entries are emitted, so the run becomes
    // one flat segment. The entry that ends a run is always an ordinary point.
    int run_start = -1;
    for (int i = 0; i < size; ++i) {
        if (run_start < 0) {
            emit(i);
            if (i != last && table[i] == table[i + 1])
                run_start = i;
        } else if (table[i] != table[run_start]) {
            emit(i - 1);
            run_start = -1;
            emit(i);
        }
    }

    // Close the seam: the map ends at its width, at the height it starts with.
    if (!points.empty()) {
        points.back().x = static_cast<float>(GAME.level_map_width);
        points.front().y = points.back().y;
    }
}

}  // namespace

Segment::Segment(const vec_t& begin_point, const vec_t& end_point)
    : k(0.0f), b(0.0f), begin(begin_point), end(end_point), good_for_landing(false),
      landing_score_factor(0.0f)
{
    if (equal(begin.x, end.x))
        throw std::runtime_error("Segment must not be vertical");
    k = (end.y - begin.y) / (end.x - begin.x);
    b = begin.y - k * begin.x;
}

bool Segment::horizontal() const
{
    return std::fabs(k) <= std::numeric_limits<float>::epsilon();
}

float Segment::width() const
{
    return end.x - begin.x;
}

bool Segment::within(const float& x) const
{
    return begin.x <= x && x < end.x;
}

void level_init_from_table(Level& level, const Lander& lander, const Color& color, const int* table,
                           int size)
{
    GAME.level_map_height = kLevelArrayDataMax - kLevelArrayDataMin;

    std::vector<vec_t> points;
    level_build_points(table, size, points);
    if (points.size() < 2)
        throw std::runtime_error("level_init not enough data");

    const float landing_width = lander.size * GAME.level_landing_size_factor;
    level.segments.reserve(level.segments.size() + points.size() - 1);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        level.segments.emplace_back(points[i], points[i + 1]);
        Segment& segment = level.segments.back();
        segment.good_for_landing = segment.horizontal() && landing_width <= segment.width();
    }

    // The generator alternates between a star's x and its height, star after star.
    level.stars.resize(GAME.level_max_stars);
    for (vec_t& star : level.stars) {
        star.x = static_cast<float>(random_next(RANDOM) % GAME.level_map_width);
        star.y = 0.0f;
        const float alt = level_get_altitude(level, star);
        const float r = frand();
        const float lower = 10 - alt;
        const float upper = lower + static_cast<float>(2 * GAME.level_map_height);
        star.y = (1 - r) * lower + r * upper;
    }

    level.current_segment = -1;
    level_search_segment(level, lander.pos);
    level.color = color;
}

void level_init(Level& level, const Lander& lander, const Color& color)
{
    level_init_from_table(level, lander, color, level_array_data, kLevelArraySize);
}

void level_search_segment(const Level& level, const vec_t& pos)
{
    const std::vector<Segment>& segments = level.segments;
    const int n = static_cast<int>(segments.size());
    const int cur = level.current_segment;
    const float x = pos.x;
    level.current_segment = -1;
    if (n == 0)
        return;

    // Without a cache the walk scans from the first segment; otherwise it goes
    // from the cached one towards x and never wraps past either end.
    int first = 0, last = n - 1, step = 1;
    if (cur >= 0 && cur < n) {
        if (x <= segments[cur].begin.x) {
            first = cur;
            last = 0;
            step = -1;
        } else {
            first = cur;
        }
    }
    const int lo = step > 0 ? first : last;
    const int hi = step > 0 ? last : first;

    auto found = [&](int i) {
        if (i < lo || i > hi || !segments[i].within(x))
            return false;
        level.current_segment = i;
        return true;
    };

    // The lander from one frame to the next: the cached segment or the next one.
    if (found(first) || found(first + step))
        return;

    // Farther away, bisect by the left ends, which the builder lays in
    // increasing order. Segments do not overlap, so the one that holds x is the
    // one the walk would meet; anything else falls back to the walk itself.
    const auto after = std::upper_bound(segments.begin() + lo, segments.begin() + (hi + 1), x,
                                        [](float value, const Segment& s) { return value < s.begin.x; });
    if (found(static_cast<int>(after - segments.begin()) - 1))
        return;
    for (int i = first; i >= lo && i <= hi; i += step) {
        if (found(i))
            return;
    }
}

float level_get_altitude(const Level& level, const vec_t& pos)
{
    const int x = wrap_x(pos.x);
    level_search_segment(level, vec_t(static_cast<float>(x), pos.y));
    if (level.current_segment < 0)
        return 1.0f;
    const Segment& s = level.segments[level.current_segment];
    return pos.y - (s.k * static_cast<float>(x) + s.b);
}

void level_generate_best_landing_areas(Level& level, const Lander& lander, size_t num_areas)
{
    for (Segment& segment : level.segments)
        segment.landing_score_factor = 0.0f;

    const size_t n = level.segments.size();
    if (num_areas == 0)
        return;
    if (num_areas > n)
        num_areas = n;

    const float factor = lander.size * GAME.level_landing_size_factor;
    for (size_t attempt = 0; attempt < num_areas; ++attempt) {
        const size_t index = static_cast<unsigned>(random_next(RANDOM)) % n;
        // No wrap to the first segment: an index past the last good one wastes
        // the attempt.
        for (size_t j = index; j < n; ++j) {
            Segment& area = level.segments[j];
            if (!area.good_for_landing)
                continue;
            const float width = area.width();
            if (static_cast<double>(width) <= static_cast<double>(factor) * 1.5)
                area.landing_score_factor = 5.0f;
            else if (width <= factor + factor)
                area.landing_score_factor = 3.0f;
            else
                area.landing_score_factor = 2.0f;
            break;
        }
    }
}

int level_check_landing(const Level& level, Lander& lander)
{
    if (level.current_segment < 0)
        throw std::runtime_error("level_check_landing invalid segment index");

    // box_rb is the lower corner with the smaller x on an upright lander.
    const float left = static_cast<float>(wrap_x(lander.box_rb.x));
    const float right = static_cast<float>(wrap_x(lander.box_lb.x));
    const bool seam = left - right > static_cast<float>(GAME.level_map_width) / 2;

    for (const Segment& area : level.segments) {
        if (!area.horizontal())
            continue;
        if (!area.within(left) && !area.within(right))
            continue;
        const float percent = level_landing_percent(area, left, right, seam);
        if (!(percent > static_cast<float>(GAME.level_minimum_intersection_with_landing_area)))
            continue;

        const int roll = std::abs(static_cast<int>(lander.angle_deg)) % 360;
        if (roll > GAME.level_allowed_landing_roll)
            return LEVEL_CRASHED;

        const int t = static_cast<int>(lander.size * 200 / area.width() + score_base);
        const int score = static_cast<int>(static_cast<float>(t) + area.landing_score_factor * 100);
        const float vx = std::fabs(lander.vel.x);
        const float vy = std::fabs(lander.vel.y);
        if (vx < static_cast<float>(GAME.level_allowed_soft_landing_xspeed) &&
            vy < static_cast<float>(GAME.level_allowed_soft_landing_yspeed)) {
            lander.last_landing_score = score;
            lander.score += score;
            return LEVEL_LANDED;
        }
        if (vx < static_cast<float>(GAME.level_allowed_hard_landing_xspeed) &&
            vy < static_cast<float>(GAME.level_allowed_hard_landing_yspeed)) {
            lander.last_landing_score = score / 2;
            lander.score += score / 2;
            return LEVEL_LANDED_HARD;
        }
        return LEVEL_CRASHED;
    }
    return LEVEL_CRASHED;
}

int level_check_collisions(const Level& level, Lander& lander)
{
    lander.altitude = level_get_altitude(level, lander.box_lt);
    if (lander.altitude < 0)
        return level_check_landing(level, lander);

    for (const vec_t* corner : {&lander.box_lb, &lander.box_rt, &lander.box_rb}) {
        const float alt = level_get_altitude(level, *corner);
        if (alt < lander.altitude)
            lander.altitude = alt;
        if (lander.altitude < 0)
            return level_check_landing(level, lander);
    }
    return LEVEL_IN_FLIGHT;
}

float level_settle_cache(const Level& level)
{
    const int saved = level.current_segment;
    const float height = -level_get_altitude(level, vec_t(static_cast<float>(-SCREEN.xscroll), 0.0f));
    // Indices 0 and 1 are not restored on purpose.
    if (saved > 1)
        level.current_segment = saved;
    return height;
}

void level_draw(const Level& level, bool alias)
{
    const int saved = level.current_segment;

    vec_t beg(static_cast<float>(-SCREEN.xscroll), 0.0f);
    beg.y = -level_get_altitude(level, beg);
    const int cur = level.current_segment;

    int x = static_cast<int>(beg.x) % GAME.level_map_width;
    if (x < 0)
        x += GAME.level_map_width;

    assert(level.current_segment >= 0);

    // x positions are accumulated, never mapped, so the segments join across the
    // seam; the first one is cut at the left edge at the terrain height there.
    const int n = static_cast<int>(level.segments.size());
    const Segment& first = level.segments[cur];
    float x1 = (first.end.x - static_cast<float>(x)) * SCREEN.zoom;
    {
        const float y0 = level_map_to_screen_y(beg.y);
        const float y1 = level_map_to_screen_y(first.end.y);
        if (!level_draw_landing_area(level, 0, static_cast<int>(x1), cur, alias))
            draw_line(vec_t(0.0f, y0), vec_t(x1, y1), level.color, alias, DRAW_ON_SCREEN);
    }

    // The mapping of the camera with its conversions taken once: the same
    // expressions, so the same bits, without three int-to-float conversions per
    // point on a device that does them in software.
    const float xscroll = static_cast<float>(SCREEN.xscroll);
    const float yscroll = static_cast<float>(SCREEN.yscroll);
    const float height = static_cast<float>(GAME.screen_height);
    const float right_edge = static_cast<float>(GAME.screen_width);
    const float zoom = SCREEN.zoom;
    auto map_x = [&](float xunits) { return (xscroll + xunits) * zoom; };
    auto map_y = [&](float yunits) { return (height - yunits + yscroll) * zoom; };

    // Each segment starts where the one before it ended, so the walk maps every
    // corner once; only across the seam does the start lie elsewhere in x
    // (the y of the seam's two corners is the same).
    float end_x = map_x(first.end.x);
    float end_y = map_y(first.end.y);
    // After the last segment the walk goes on with the first.
    for (int c = cur + 1 == n ? 0 : cur + 1; x1 <= right_edge; c = c + 1 == n ? 0 : c + 1) {
        const Segment& s = level.segments[c];
        const float begin_x = c == 0 ? map_x(s.begin.x) : end_x;
        const float begin_y = end_y;
        end_x = map_x(s.end.x);
        end_y = map_y(s.end.y);
        const float x0 = x1;
        x1 = x0 + (end_x - begin_x);
        if (!level_draw_landing_area(level, static_cast<int>(x0), static_cast<int>(x1), c, alias))
            draw_line(vec_t(x0, begin_y), vec_t(x1, end_y), level.color, alias, DRAW_ON_SCREEN);
    }

    // Indices 0 and 1 are not restored on purpose.
    if (saved > 1)
        level.current_segment = saved;

    const float map_on_screen = static_cast<float>(GAME.level_map_width) * SCREEN.zoom;
    for (const vec_t& star : level.stars) {
        const float sx = map_x(star.x);
        const float sy = map_y(star.y);
        float X = static_cast<float>(static_cast<int>(sx) % static_cast<int>(map_on_screen));
        if (X < 0)
            X += map_on_screen;
        // No period added to a negative y: such a star stays above the top edge.
        const float Y = static_cast<float>(static_cast<int>(sy) % GAME.screen_height);
        draw_point(vec_t(X, Y), Color::WHITE, DRAW_ON_SCREEN);
    }
}

float level_map_to_screen_x(float xunits)
{
    return (static_cast<float>(SCREEN.xscroll) + xunits) * SCREEN.zoom;
}

float level_map_to_screen_y(float yunits)
{
    return (static_cast<float>(GAME.screen_height) - yunits + static_cast<float>(SCREEN.yscroll)) *
           SCREEN.zoom;
}
