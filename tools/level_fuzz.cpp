// The level builder under arbitrary input: the first two bytes give the map
// width (a signed 16-bit number), every further pair one table entry.

#include "level_fuzz.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "game.h"

// Turns the bytes into a map width and a terrain table, builds one level from them and checks the
// result step by step, stopping at the first broken rule and naming it in failure. Defaults are
// restored first, because the width lives in the global GAME and would otherwise carry over from
// the previous input. Two builder exceptions count as a sound outcome.
bool level_fuzz_one(const uint8_t* data, size_t size, std::string& failure)
{
    game_set_defaults();
    // Low byte first: A0 05 gives 1440 and FF FF gives -1. Shorter input keeps the default width.
    if (size >= 2)
        GAME.level_map_width = static_cast<int16_t>(data[0] | (data[1] << 8));
    std::vector<int> table;
    // An odd byte at the end is dropped: five bytes give the width and one entry.
    for (size_t i = 2; i + 1 < size; i += 2)
        table.push_back(static_cast<int16_t>(data[i] | (data[i + 1] << 8)));

    Lander lander;
    lander_init(lander, GAME.lander_launch_xpos, GAME.lander_launch_ypos, GAME.lander_size,
                Color::WHITE, Color::WHITE);
    Level level;
    try {
        level_init_from_table(level, lander, Color::WHITE, table.data(), static_cast<int>(table.size()));
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // Matched by exact text, so rewording either message in the builder makes this check fail.
        if (message == "level_init not enough data" || message == "Segment must not be vertical")
            return true;
        failure = "unexpected message: " + message;
        return false;
    }

    if (level.segments.empty()) {
        failure = "a built level without segments";
        return false;
    }
    if (level.segments.front().begin.x != 0.0f ||
        level.segments.back().end.x != static_cast<float>(GAME.level_map_width)) {
        failure = "the level does not span the map";
        return false;
    }
    if (level.segments.front().begin.y != level.segments.back().end.y) {
        failure = "the seam is not closed";
        return false;
    }
    for (size_t i = 0; i < level.segments.size(); ++i) {
        const Segment& s = level.segments[i];
        if (equal(s.begin.x, s.end.x)) {
            failure = "a vertical segment";
            return false;
        }
        if (i > 0 && !(level.segments[i - 1].end.x == s.begin.x && level.segments[i - 1].end.y == s.begin.y)) {
            failure = "segments do not join";
            return false;
        }
    }
    if (static_cast<int>(level.stars.size()) != GAME.level_max_stars) {
        failure = "wrong number of stars";
        return false;
    }
    // The queries must answer for any point once a level exists.
    for (float x : {-1.5f, 0.0f, 700.0f, 1439.9f, 1e6f}) {
        const float altitude = level_get_altitude(level, vec_t(x, 100.0f));
        (void)altitude;
        // Checked after each query, since a later one could hide a bad index.
        if (level.current_segment >= static_cast<int>(level.segments.size())) {
            failure = "the search cache left the segments";
            return false;
        }
    }
    return true;
}
