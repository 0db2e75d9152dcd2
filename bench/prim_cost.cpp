// Runs the same calls of each primitive with SDL_gfx and with the game's own
// primitives; under callgrind each run is dumped on its own, named
// "<primitive> <gfx|prim> <calls>", for bench/callgrind-prim to divide.
//   prim_cost

#include <SDL/SDL.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "prim.h"

namespace {

// Builds one fixed list of arguments per primitive from a single seeded generator, then plays each
// list twice on the same off-screen surface, first through SDL_gfx and then through the prim_
// functions. A small wrapper per primitive hides the difference in signatures, so one table row
// holds a name, a wrapper, its calls and a background. Both runs see identical arguments and an
// identical starting picture, which is what makes their dumps comparable.
struct Call {
    // a and b are the position. Lines take c and d as the far end, circles take c as the radius,
    // and pixels and text read neither.
    Sint16 a, b, c, d;
};

using Draw = void (*)(SDL_Surface*, const Call&, bool library);

int between(std::mt19937& rng, int lo, int hi)
{
    // Both bounds are included and hi must not be below lo. For -12 to 12 the remainder of 25 is 0
    // to 24, shifted to -12 to 12.
    return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
}

// The terrain: a polyline of short anti-aliased segments, 1 to 20 pixels along x.
std::vector<Call> terrain(std::mt19937& rng, int n)
{
    std::vector<Call> calls;
    int x = 0, y = 200;
    while (static_cast<int>(calls.size()) < n) {
        const int nx = x + between(rng, 1, 20);
        const int ny = std::min(260, std::max(120, y + between(rng, -12, 12)));
        // A segment past the right edge is dropped and the line restarts at the left at the same
        // height: from x 470 a step of 15 gives 485, so the next segment starts at x 0.
        if (nx > 479) {
            x = 0;
            continue;
        }
        calls.push_back({static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Sint16>(nx), static_cast<Sint16>(ny)});
        x = nx;
        y = ny;
    }
    return calls;
}

std::vector<Call> points(std::mt19937& rng, int n, int r_lo, int r_hi)
{
    std::vector<Call> calls;
    // Braces evaluate left to right, so x, y and radius are drawn in a fixed order. An equal r_lo
    // and r_hi still uses up one random number.
    for (int i = 0; i < n; ++i)
        calls.push_back({static_cast<Sint16>(between(rng, 0, 479)), static_cast<Sint16>(between(rng, 0, 271)),
                         static_cast<Sint16>(between(rng, r_lo, r_hi)), 0});
    return calls;
}

std::vector<Call> short_lines(std::mt19937& rng, int n)
{
    std::vector<Call> calls;
    for (int i = 0; i < n; ++i) {
        const int x = between(rng, 0, 479), y = between(rng, 0, 271);
        // The far end may lie up to 20 pixels off the screen, so some calls need clipping.
        calls.push_back({static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Sint16>(x + between(rng, -20, 20)),
                         static_cast<Sint16>(y + between(rng, -20, 20))});
    }
    return calls;
}

const Uint32 WHITE = 0xFFFFFFFFu;
const char* const TEXT = "FUEL 1234";

void pixel(SDL_Surface* s, const Call& c, bool lib)
{
    lib ? pixelColor(s, c.a, c.b, WHITE) : prim_pixel(s, c.a, c.b, WHITE);
}
void line(SDL_Surface* s, const Call& c, bool lib)
{
    lib ? lineColor(s, c.a, c.b, c.c, c.d, WHITE) : prim_line(s, c.a, c.b, c.c, c.d, WHITE);
}
void aaline(SDL_Surface* s, const Call& c, bool lib)
{
    lib ? aalineColor(s, c.a, c.b, c.c, c.d, WHITE) : prim_aaline(s, c.a, c.b, c.c, c.d, WHITE);
}
void circle(SDL_Surface* s, const Call& c, bool lib)
{
    lib ? circleColor(s, c.a, c.b, c.c, WHITE) : prim_circle(s, c.a, c.b, c.c, WHITE);
}
void aacircle(SDL_Surface* s, const Call& c, bool lib)
{
    lib ? aacircleColor(s, c.a, c.b, c.c, WHITE) : prim_aacircle(s, c.a, c.b, c.c, WHITE);
}
void filled_circle(SDL_Surface* s, const Call& c, bool lib)
{
    lib ? filledCircleColor(s, c.a, c.b, c.c, WHITE) : prim_filled_circle(s, c.a, c.b, c.c, WHITE);
}
void text(SDL_Surface* s, const Call& c, bool lib)
{
    lib ? stringColor(s, c.a, c.b, TEXT, WHITE) : prim_string(s, c.a, c.b, TEXT, WHITE);
}

} // namespace

int main()
{
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 272, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
    std::mt19937 rng(1);
    // The rows share rng and are filled in order, so moving or resizing one changes the arguments
    // of those after it.
    const struct {
        const char* name;
        Draw draw;
        std::vector<Call> calls;
        Uint32 background;
    } runs[] = {
        {"pixel", pixel, points(rng, 10000, 0, 0), 0},
        {"line(short)", line, short_lines(rng, 1000), 0},
        {"aaline(terrain)", aaline, terrain(rng, 1000), 0},
        {"circle(r5-40)", circle, points(rng, 1000, 5, 40), 0},
        {"aacircle(r5-40)", aacircle, points(rng, 1000, 5, 40), 0},
        {"filled_circle(r5-40)", filled_circle, points(rng, 1000, 5, 40), 0},
        // On grey, where the game itself leaves text to the library.
        {"string(9 chars)", text, points(rng, 1000, 0, 0), 0x404040},
    };
    for (const auto& run : runs) {
        for (const bool library : {true, false}) {
            // Clearing comes before the counters are zeroed, so it is not charged to the
            // primitive, and the second run does not draw over the first one's pixels.
            SDL_FillRect(surface, nullptr, run.background);
            char label[96];
            std::snprintf(label, sizeof label, "%s %s %zu", run.name, library ? "gfx" : "prim", run.calls.size());
            CALLGRIND_ZERO_STATS;
            for (const Call& call : run.calls)
                run.draw(surface, call, library);
            CALLGRIND_DUMP_STATS_AT(label);
        }
    }
    SDL_FreeSurface(surface);
    return 0;
}
