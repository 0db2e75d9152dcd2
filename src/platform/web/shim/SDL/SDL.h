#pragma once
// Emscripten's SDL headers are partly SDL 1.3's: the SDL 1.2 calls the game makes
// are declared here as SDL 1.2 declares them. The browser
// build puts this directory first on the include path.

#include_next <SDL/SDL.h>

#include <cstdio>

extern "C" Uint8* SDL_GetKeyState(int* numkeys);

inline SDL_RWops* SDL_RWFromFP(std::FILE* file, int autoclose)
{
    return SDL_RWFromFP(static_cast<void*>(file), autoclose != 0 ? SDL_TRUE : SDL_FALSE);
}
