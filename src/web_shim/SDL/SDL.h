#pragma once
// Emscripten's SDL headers are partly SDL 1.3's: the SDL 1.2 calls the game and
// its replay tools make are declared here as SDL 1.2 declares them. The browser
// build puts this directory first on the include path.

#include_next <SDL/SDL.h>

#include <cstdio>

extern "C" Uint8* SDL_GetKeyState(int* numkeys);

inline SDL_RWops* SDL_RWFromFP(std::FILE* file, int autoclose)
{
    return SDL_RWFromFP(static_cast<void*>(file), autoclose != 0 ? SDL_TRUE : SDL_FALSE);
}

// SDL 1.2's event masks and its form of SDL_PeepEvents, which recording a
// replay uses (tools/replay.cpp). The browser edition does not record: in its
// build this form finds no events (src/web.cpp).
#undef SDL_ACTIVEEVENTMASK
#undef SDL_KEYDOWNMASK
#undef SDL_JOYBUTTONDOWNMASK
#undef SDL_QUITMASK
constexpr Uint32 SDL_ACTIVEEVENTMASK = 1u << 1;
constexpr Uint32 SDL_KEYDOWNMASK = 1u << 2;
constexpr Uint32 SDL_JOYBUTTONDOWNMASK = 1u << 10;
constexpr Uint32 SDL_QUITMASK = 1u << 12;
int SDL_PeepEvents(SDL_Event* events, int numevents, SDL_eventaction action, Uint32 mask);
