// Plays the game with the autopilot in a real window at the game's 30 fps for the given
// number of seconds and prints the resident memory as it goes:
//   vostrel-soak SECONDS
// Start it where data/ is found; tools/soak runs it under Xvfb.

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "autopilot.h"
#include "game.h"

namespace {

// Resident memory is the second field of statm, counted in pages; the factor 4 takes a page as 4
// KiB, so 2500 pages give 10000.
long resident_kib()
{
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    return resident * 4;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vostrel-soak SECONDS\n");
        return 2;
    }
    // Text that is not a number gives 0 frames, so the loop never runs; 60 gives 1800.
    const long frames = std::atol(argv[1]) * GAME_FRAME_RATE;
    try {
        game_initialize();
        // SDL hands out its own key array, so writing to it makes a key look held to code that
        // reads the same array.
        Uint8* keys = SDL_GetKeyState(nullptr);
        int target = -1;
        int landings = 0;
        int crashes = 0;
        int previous_mode = GAME_MODE;
        for (long frame = 0; frame < frames && RUNNING; ++frame) {
            keys[SDLK_LCTRL] = GAME_MODE == GAME_IDLE;
            if (GAME_MODE == GAME_PLAY) {
                // previous_mode still holds the mode from before the last game_frame, so the pad
                // is chosen on the first frame of play and kept for that flight.
                if (previous_mode != GAME_PLAY)
                    target = autopilot_choose_pad(LEVEL, LANDER);
                const AutopilotKeys wanted = autopilot_keys(LEVEL, LANDER, THROTTLE, target);
                keys[SDLK_LEFT] = wanted.left;
                keys[SDLK_RIGHT] = wanted.right;
                keys[SDLK_UP] = wanted.up;
            } else {
                keys[SDLK_LEFT] = keys[SDLK_RIGHT] = keys[SDLK_UP] = 0;
            }
            // Must be saved before game_frame, which may change the mode; the test after it counts
            // a flight once, on the frame that goes from play to wait.
            previous_mode = GAME_MODE;
            game_frame();
            if (previous_mode == GAME_PLAY && GAME_MODE == GAME_WAIT)
                ++(COLLISION == LEVEL_CRASHED ? crashes : landings);
            SDL_framerateDelay(&FPS_MANAGER);
            // A run of 60 seconds prints at frames 0, 150 and 1799, shown as seconds 0, 5 and 59.
            if (frame == 150 || frame % 1800 == 0 || frame + 1 == frames)
                std::printf("second %ld: resident %ld KiB, landings %d, crashes %d\n", frame / GAME_FRAME_RATE,
                            resident_kib(), landings, crashes);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        game_cleanup();
        std::fprintf(stderr, "Exception:\n    %s\n", e.what());
        return 1;
    }
    game_cleanup();
    return 0;
}
