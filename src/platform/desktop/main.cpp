// The desktop's start: the command line, then the game in a window, playing or
// showing a recorded flight, and the flight written when it ends.

#include <SDL/SDL.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "game.h"
#include "replay.h"
#include "usage.h"

namespace {

// The flight being recorded and where it goes: globals, so that the exit()
// with which SDL's X11 backend ends a lost display connection can still write it.
Replay RECORDED;
std::string RECORD_PATH;
bool FLIGHT_HANDLED = false;
volatile sig_atomic_t QUIT_SIGNAL = 0;

// Closing the terminal, Ctrl+C and a session's SIGTERM end the frame loop the
// way a quit does, so that the flight is written. game_quit() is one store of
// a byte on every target, and the loop only ever reads it.
void on_quit_signal(int sig)
{
    QUIT_SIGNAL = sig;
    game_quit();
}

void catch_quit_signals()
{
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    // SDL leaves a handler that is already set alone.
    for (int sig : {SIGHUP, SIGINT, SIGTERM})
        sigaction(sig, &action, nullptr);
}

// Left Ctrl (or what stands for it) held in some frame: the title takes it as
// the start, and every other mode comes after a launch.
bool lander_launched(const Replay& flight)
{
    for (const ReplayFrame& frame : flight.frames) {
        if (frame.held.find('C') != std::string::npos)
            return true;
    }
    return false;
}

// Writes the flight once, if a lander flew; false when it could not be written.
bool save_flight()
{
    if (RECORD_PATH.empty() || FLIGHT_HANDLED)
        return true;
    FLIGHT_HANDLED = true;
    replay_record(nullptr);
    // A title screen is no flight: the file keeps what it held.
    if (!lander_launched(RECORDED)) {
        std::cerr << "vostrel: no lander was launched; " << RECORD_PATH << " is left as it was\n";
        return true;
    }
    if (!replay_write(RECORD_PATH, RECORDED)) {
        std::cerr << "vostrel: " << RECORD_PATH << ": the flight could not be written: "
                  << std::strerror(errno) << "\n";
        return false;
    }
    return true;
}

void save_flight_at_exit()
{
    save_flight();
}

// Whether both name one file, through links too; false when either is missing.
bool same_file(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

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
    if (!files.play.empty() && !files.record.empty() && same_file(files.play, files.record)) {
        std::cerr << "vostrel: " << files.record
                  << ": is the flight being played; recording into it would cut it down\n";
        return 2;
    }
    Replay flight;
    if (!files.play.empty() && !replay_read(files.play, flight, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }
    if (!files.record.empty() && !replay_check_writable(files.record, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }

    RECORD_PATH = files.record;
    if (!RECORD_PATH.empty())
        std::atexit(save_flight_at_exit);
    catch_quit_signals();
    int status = 0;
    try {
        // Ticks before SDL_Init: the seed only has to differ from run to run.
        RECORDED.seed = files.play.empty() ? SDL_GetTicks() : flight.seed;
        replay_start(RECORDED.seed);
        if (QUIT_SIGNAL != 0)
            game_quit();
        if (!RECORD_PATH.empty())
            replay_record(&RECORDED);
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
    // The flight so far is kept even when the game failed in flight.
    if (!save_flight() && status == 0)
        status = 1;
    if (status != 0)
        return status;
    // A closed terminal is reported the conventional way; Ctrl+C and SIGTERM
    // quit as the window's close does.
    if (QUIT_SIGNAL == SIGHUP)
        return 128 + SIGHUP;
    std::cerr << "Bye!\n";
    return 0;
}
