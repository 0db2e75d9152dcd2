#pragma once
// SDL_gfx's font table under its own name, from the game's own primitives.

#include "prim.h"

#define GFX_FONTDATAMAX (8 * 256)

static const unsigned char* const gfxPrimitivesFontdata = PRIM_FONT;
