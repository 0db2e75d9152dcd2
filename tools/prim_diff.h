#pragma once
// Random primitives drawn both by SDL_gfx and by the game's own primitives on
// identical surfaces, compared byte for byte after every call. Used by the test
// (a few thousand calls) and by tools/prim_compare (hundreds of thousands).

#include <SDL/SDL.h>

#include <cstdint>
#include <random>
#include <string>

enum PrimKind {
    PRIM_PIXEL,
    PRIM_LINE,
    PRIM_AALINE,
    PRIM_CIRCLE,
    PRIM_AACIRCLE,
    PRIM_FILLED_CIRCLE,
    PRIM_STRING,
    PRIM_KINDS
};

extern const char* const PRIM_KIND_NAMES[PRIM_KINDS];

// One call: for circles x2 is the radius; a text of one character (code 0 too)
// is drawn as a single glyph; clip is applied with SDL_SetClipRect.
struct PrimCall {
    PrimKind kind = PRIM_PIXEL;
    Sint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Uint32 rgba = 0xFFFFFFFFu;
    std::string text;
    SDL_Rect clip = {0, 0, 0xFFFF, 0xFFFF};
};

// A 32-bit surface in the game's layout (xRGB, no alpha); free with SDL_FreeSurface.
SDL_Surface* prim_diff_surface(int w, int h);

// Draws the call with SDL_gfx (library) or with prim_*; leaves the clip rectangle set.
void prim_diff_draw(SDL_Surface* surface, const PrimCall& call, bool library);

// One line naming the call, for a failure message.
std::string prim_diff_describe(const PrimCall& call);

enum PrimBackground { PRIM_BLACK, PRIM_NOISE, PRIM_SCENE, PRIM_BACKGROUNDS };

// Fills the surface: black, 32-bit noise (top bytes too), or stars, text and
// lines drawn with SDL_gfx.
void prim_diff_background(SDL_Surface* surface, std::mt19937& rng, PrimBackground background);

// A random call of the kind, mostly on the 480 x 272 screen, with clipped, far
// away, wrapping, degenerate and translucent cases mixed in. `serial` cycles
// the alpha of some colours through every value.
PrimCall prim_diff_random_call(std::mt19937& rng, PrimKind kind, long serial);

struct PrimDiffCount {
    long calls = 0;
    long differing = 0;   // calls after which the two surfaces differ
    long changing = 0;    // calls that changed some byte of the library's surface
    int alphas = 0;       // distinct colour alphas used
    std::string first;    // the first differing call, described
};

// Draws `calls` random calls of the kind on two 480 x 272 surfaces that start
// alike (a new background every 256 calls), comparing all bytes after each call;
// after a difference both surfaces are made alike again.
PrimDiffCount prim_diff_run(PrimKind kind, long calls, unsigned seed);
