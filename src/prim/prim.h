#pragma once
// The drawing primitives the game needs, written to give exactly the bytes that
// SDL_gfx 2.0.25 gives on a 32-bit surface with R, G, B masks 0xFF0000, 0xFF00,
// 0xFF and no alpha (the game's screen), and the frame-rate manager. Where SDL_gfx
// does not exist (the browser) the game draws with these.
//
// Colours are 0xRRGGBBAA. Coordinates and radii are 16-bit, as in SDL_gfx, and
// wrap the same way. Everything is clipped to the surface's clip rectangle, and
// surfaces that need locking are locked around each call (cheap when the caller
// holds a lock already). Each returns 0, or -1 for a negative radius, a lock that
// fails or a surface of another pixel layout, which is left untouched.

#include <SDL/SDL.h>

// One pixel: a plain store when opaque, else a blend with the colour's alpha.
int prim_pixel(SDL_Surface* surface, Sint16 x, Sint16 y, Uint32 rgba);

// A line with both end points; clipped lines start from the rounded intersection.
int prim_line(SDL_Surface* surface, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 rgba);

// An anti-aliased line: end points in full colour, the rest in weighted pairs.
int prim_aaline(SDL_Surface* surface, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 rgba);

// The outline of a circle of radius r around (x, y).
int prim_circle(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 rgba);

// An anti-aliased circle outline.
int prim_aacircle(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 rgba);

// A filled circle, drawn as horizontal spans.
int prim_filled_circle(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 rgba);

// One glyph of the 8 x 8 font with its top-left corner at (x, y); the ink is
// blended the way SDL's per-pixel-alpha blit does it, the rest left untouched.
int prim_character(SDL_Surface* surface, Sint16 x, Sint16 y, char c, Uint32 rgba);

// The glyphs of a zero-terminated string, 8 pixels apart.
int prim_string(SDL_Surface* surface, Sint16 x, Sint16 y, const char* s, Uint32 rgba);

// The 8 x 8 font: 8 bytes per character code, top row first, bit 7 the left column.
extern const unsigned char PRIM_FONT[256 * 8];

// Holds the game to a steady frame rate by sleeping out each frame's rest.
struct PrimFramerate {
    Uint32 framecount;
    float rateticks;
    Uint32 baseticks;
    Uint32 lastticks;
    Uint32 rate;
};

// Starts counting frames now at 30 per second.
void prim_framerate_init(PrimFramerate& manager);

// Sets the rate, 1 to 200 frames per second; returns -1 and keeps the old one otherwise.
int prim_framerate_set(PrimFramerate& manager, Uint32 rate);

// What a frame ending at `now` (milliseconds) has to do: sleep until the next
// frame is due, or nothing when late, the count then starting afresh from now.
struct PrimFrameWait {
    Uint32 sleep = 0;   // milliseconds
    Uint32 passed = 0;  // since the previous frame ended
};

// Counts the frame ending at `now` and says what it has to do; the clock is
// the caller's, so that the pacing can be checked against a clock of one's own.
PrimFrameWait prim_framerate_next(PrimFramerate& manager, Uint32 now);

// Sleeps until the next frame is due, or starts counting afresh when late;
// returns the milliseconds since the previous call.
Uint32 prim_framerate_delay(PrimFramerate& manager);
