#pragma once
// SDL_gfx's frame-rate manager under its own names, from the game's own primitives.

#include "prim.h"

typedef PrimFramerate FPSmanager;

inline void SDL_initFramerate(FPSmanager* manager)
{
    prim_framerate_init(*manager);
}

inline int SDL_setFramerate(FPSmanager* manager, Uint32 rate)
{
    return prim_framerate_set(*manager, rate);
}

inline Uint32 SDL_framerateDelay(FPSmanager* manager)
{
    return prim_framerate_delay(*manager);
}
