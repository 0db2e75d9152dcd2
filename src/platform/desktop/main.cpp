#include <SDL/SDL.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "game.h"
#include "replay.h"

namespace {

const char USAGE[] =
    "usage: vostrel [--record FILE] [--play FILE]\n"
    "  --record FILE  play, and write the flight to FILE when the game ends\n"
    "  --play FILE    show the flight recorded in FILE (P pauses, Return ends)\n"
    "  --help         show this and quit\n";

struct Options {
    std::string record;
    std::string play;
};

// Reads the options; anything it does not know is ignored. Returns -1 to go
// on, or the status to exit with at once.
int main_parse_options(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const bool record = std::strcmp(argv[i], "--record") == 0;
        if (record || std::strcmp(argv[i], "--play") == 0) {
            if (i + 1 == argc) {
                std::cerr << "vostrel: " << argv[i] << " needs a FILE\n" << USAGE;
                return 2;
            }
            (record ? options.record : options.play) = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << USAGE;
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = main_parse_options(argc, argv, options); status >= 0)
        return status;

    // Both files are looked at before a window opens: a bad one ends here.
    Replay flight;
    std::string error;
    if (!options.play.empty() && !replay_read(options.play, flight, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }
    if (!options.record.empty() && !replay_check_writable(options.record, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }

    Replay recorded;
    int status = 0;
    try {
        // Ticks before SDL_Init: the seed only has to differ from run to run.
        recorded.seed = options.play.empty() ? SDL_GetTicks() : flight.seed;
        replay_start(recorded.seed);
        if (!options.record.empty())
            RECORDING = &recorded;
        if (options.play.empty()) {
            game_main_loop();
        } else {
            ReplayWatch watch;
            watch.replay = &flight;
            while (!replay_watch_ended(watch)) {
                replay_watch_tick(watch);
                SDL_framerateDelay(&FPS_MANAGER);
            }
        }
    } catch (const std::exception& e) {
        game_cleanup();
        std::cerr << "Exception:\n    " << e.what() << std::endl;
        status = -1;
    }
    game_cleanup();
    RECORDING = nullptr;
    // The flight so far is kept even when the game failed in flight.
    if (!options.record.empty() && !recorded.frames.empty() && !replay_write(options.record, recorded)) {
        std::cerr << "vostrel: " << options.record << ": the flight could not be written: "
                  << std::strerror(errno) << "\n";
        return status != 0 ? status : 1;
    }
    if (status != 0)
        return status;
    std::cerr << "Bye!\n";
    return 0;
}
