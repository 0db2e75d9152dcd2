#pragma once
// Which SDL 1.2 the tests run on: Debian's classic SDL 1.2.15, or sdl12-compat
// (1.2.50 and later), SDL 1.2 rebuilt on SDL2. Where the two differ in a way a
// test can see, the test states each library's behaviour.

#include <SDL/SDL.h>

inline bool sdl_is_compat()
{
    const SDL_version* v = SDL_Linked_Version();
    return SDL_VERSIONNUM(v->major, v->minor, v->patch) >= SDL_VERSIONNUM(1, 2, 50);
}
