#pragma once
// The SDL_gfx names the game uses, drawn by the game's own primitives. Put this
// directory first on the include path to build the game without SDL_gfx.

#include "prim.h"

inline int pixelColor(SDL_Surface* dst, Sint16 x, Sint16 y, Uint32 color)
{
    return prim_pixel(dst, x, y, color);
}

inline int lineColor(SDL_Surface* dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color)
{
    return prim_line(dst, x1, y1, x2, y2, color);
}

inline int aalineColor(SDL_Surface* dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 color)
{
    return prim_aaline(dst, x1, y1, x2, y2, color);
}

inline int circleColor(SDL_Surface* dst, Sint16 x, Sint16 y, Sint16 r, Uint32 color)
{
    return prim_circle(dst, x, y, r, color);
}

inline int aacircleColor(SDL_Surface* dst, Sint16 x, Sint16 y, Sint16 r, Uint32 color)
{
    return prim_aacircle(dst, x, y, r, color);
}

inline int filledCircleColor(SDL_Surface* dst, Sint16 x, Sint16 y, Sint16 r, Uint32 color)
{
    return prim_filled_circle(dst, x, y, r, color);
}

inline int characterColor(SDL_Surface* dst, Sint16 x, Sint16 y, char c, Uint32 color)
{
    return prim_character(dst, x, y, c, color);
}

inline int stringColor(SDL_Surface* dst, Sint16 x, Sint16 y, const char* s, Uint32 color)
{
    return prim_string(dst, x, y, s, color);
}
