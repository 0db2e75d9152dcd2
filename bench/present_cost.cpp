// What enlarging the game's picture into a window of a whole scale costs, next
// to clearing that window with SDL_FillRect. Under callgrind each call is
// dumped on its own, named "clear" or "enlarge" (bench/callgrind reads them).
//   present_cost SCALE [ROUNDS]

#include <SDL/SDL.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>

#include "present.h"

int main(int argc, char** argv)
{
    if (argc < 2 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: present_cost SCALE [ROUNDS]\n");
        return 2;
    }
    const int scale = std::atoi(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
    SDL_Surface* window = SDL_SetVideoMode(480 * scale, 272 * scale, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (window == nullptr)
        return 1;
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 272, 32, window->format->Rmask,
                                                window->format->Gmask, window->format->Bmask, 0);
    if (picture == nullptr)
        return 1;
    // The cost does not depend on the colours; these only keep the copy honest.
    Uint32* pixels = static_cast<Uint32*>(picture->pixels);
    for (int i = 0; i < picture->pitch / 4 * picture->h; ++i)
        pixels[i] = static_cast<Uint32>(i) * 2654435761u;

    for (int i = 0; i < rounds; ++i) {
        CALLGRIND_ZERO_STATS;
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        CALLGRIND_DUMP_STATS_AT("clear");
        present_enlarge(static_cast<const uint32_t*>(picture->pixels), picture->pitch, picture->w, picture->h,
                        static_cast<uint32_t*>(window->pixels), window->pitch, scale);
        CALLGRIND_DUMP_STATS_AT("enlarge");
    }
    SDL_FreeSurface(picture);
    SDL_Quit();
    return 0;
}
