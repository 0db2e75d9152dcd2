// The floor a frame is measured against: the same video mode on the same
// driver, cleared and flipped, nothing else.
//   floor --frames N     N bare frames at full speed, each dumped on its own
//                        under callgrind (bench/callgrind);
//   floor --seconds S    S seconds at the game's 30 fps with the mixer open and both
//                        sounds loaded, as the game has them (bench/realtime).

#include <SDL/SDL.h>
#include <SDL/SDL_framerate.h>
#include <SDL/SDL_mixer.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "misc.h"

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "--frames") != 0 && std::strcmp(argv[1], "--seconds") != 0)) {
        std::fprintf(stderr, "usage: floor --frames N | --seconds S\n");
        return 2;
    }
    const bool realtime = std::strcmp(argv[1], "--seconds") == 0;
    const long count = std::atol(argv[2]);

    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return 1;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_Surface* display = SDL_SetVideoMode(480, 272, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (display == nullptr)
        return 1;
    SDL_WM_SetCaption("Vostrel floor", nullptr);
    Mix_Chunk* engine = nullptr;
    Mix_Chunk* explode = nullptr;
    FPSmanager fps;
    if (realtime) {
        if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 512) != 0)
            return 1;
        engine = Mix_LoadWAV("data/lander_engine.wav");
        explode = Mix_LoadWAV("data/lander_explode.wav");
        if (engine == nullptr || explode == nullptr)
            return 1;
        SDL_initFramerate(&fps);
        SDL_setFramerate(&fps, GAME_FRAME_RATE);
    }

    const long frames = realtime ? count * GAME_FRAME_RATE : count;
    CALLGRIND_ZERO_STATS;
    for (long i = 0; i < frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_FillRect(display, nullptr, SDL_MapRGB(display->format, 0, 0, 0));
        SDL_Flip(display);
        if (realtime)
            SDL_framerateDelay(&fps);
        else
            CALLGRIND_DUMP_STATS;
    }

    if (realtime) {
        Mix_FreeChunk(engine);
        Mix_FreeChunk(explode);
        Mix_CloseAudio();
    }
    SDL_Quit();
    return 0;
}
