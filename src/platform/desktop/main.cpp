// The desktop's start: the command line, then the game in a window, playing or
// showing a recorded flight, and the flight written when it ends.

#include <SDL/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "game.h"
#include "replay.h"
#include "usage.h"

int main(int argc, char** argv)
{
    switch (usage_parse(argc, argv)) {
    case USAGE_HELP:
        std::fputs(usage_help_text(), stdout);
        return 0;
    case USAGE_VERSION:
        std::fputs(usage_version_text(), stdout);
        return 0;
    case USAGE_PLAY:
        break;
    }
    UsageFiles files;
    std::string error;
    if (!usage_parse_files(argc, argv, files, error)) {
        std::cerr << "vostrel: " << error << "\n" << usage_help_text();
        return 2;
    }

    // Both files are looked at before a window opens: a bad one ends here.
    Replay flight;
    if (!files.play.empty() && !replay_read(files.play, flight, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }
    if (!files.record.empty() && !replay_check_writable(files.record, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }

    Replay recorded;
    int status = 0;
    try {
        // Ticks before SDL_Init: the seed only has to differ from run to run.
        recorded.seed = files.play.empty() ? SDL_GetTicks() : flight.seed;
        replay_start(recorded.seed);
        if (!files.record.empty())
            replay_record(&recorded);
        if (files.play.empty())
            game_main_loop();
        else
            replay_watch(flight);
    } catch (const std::exception& e) {
        game_cleanup();
        std::cerr << "Exception:\n    " << e.what() << std::endl;
        status = -1;
    }
    game_cleanup();
    replay_record(nullptr);
    // The flight so far is kept even when the game failed in flight.
    if (!files.record.empty() && !recorded.frames.empty() && !replay_write(files.record, recorded)) {
        std::cerr << "vostrel: " << files.record << ": the flight could not be written: "
                  << std::strerror(errno) << "\n";
        return status != 0 ? status : 1;
    }
    if (status != 0)
        return status;
    std::cerr << "Bye!\n";
    return 0;
}
