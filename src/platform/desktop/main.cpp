// The desktop's start: the command line, then the game in a window, playing or
// showing a recorded flight, and the flight written when it ends; a game that
// ends among the player's ten best kept; or a flight proved, or the best
// flights listed, without a window.

#include <SDL/SDL.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "best.h"
#include "best_policy.h"
#include "daily.h"
#include "flight.h"
#include "game.h"
#include "kept.h"
#include "link.h"
#include "proof.h"
#include "replay.h"
#include "sound_noise.h"
#include "usage.h"

namespace {

// Where the flight being recorded (FLIGHT's) goes: a global, so that the exit()
// with which SDL's X11 backend ends a lost display connection can still write it.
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

// Writes the flight once, if a lander flew; false when it could not be written.
bool save_flight()
{
    if (RECORD_PATH.empty() || FLIGHT_HANDLED)
        return true;
    FLIGHT_HANDLED = true;
    replay_record(nullptr);
    // A title screen is no flight: the file keeps what it held.
    if (!flight_launched(FLIGHT.recorded)) {
        std::cerr << "vostrel: no lander was launched; " << RECORD_PATH << " is left as it was\n";
        return true;
    }
    if (!replay_write(RECORD_PATH, FLIGHT.recorded)) {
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

// A flight from a file, or from a shared link.
bool load_flight(const std::string& source, Replay& flight, std::string& error)
{
    if (!link_names_flight(source))
        return replay_read(source, flight, error);
    std::string text;
    if (!link_decode(source, text, error))
        return false;
    return replay_parse(text, "link", flight, error);
}

int verify_flight(const std::string& source)
{
    Replay flight;
    std::string error;
    if (!load_flight(source, flight, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }
    FlightProof proof;
    try {
        proof_of_flight(flight, proof);
    } catch (const std::exception& e) {
        std::cerr << "vostrel: " << source << ": cannot be played: " << e.what() << "\n";
        return 1;
    }
    std::string line;
    proof_format(proof, line);
    std::fputs(line.c_str(), stdout);
    return 0;
}

// What the kept files proved, as each file was then. Proving runs the game,
// so it happens before a game starts; a game's end decides with these and the
// flight just played.
BestProofs PROOFS;

void prove_kept(const std::string& path, BestProof& kept)
{
    FlightProof proof;
    kept.played = proof_of_file(path, proof, kept.failure);
    kept.score = proof.score;
}

// The flights that prove the score their names claim, ranked; the others
// apart, each with why, on stderr.
int list_best()
{
    const std::string directory = best_directory();
    if (directory.empty()) {
        std::cerr << "vostrel: " << BEST_NO_PLACE << "\n";
        return 0;
    }
    const std::vector<BestFlight> list = best_list(directory);
    best_prove(directory, PROOFS, prove_kept);
    int rank = 0;
    std::string reason;
    for (const BestFlight& best : list) {
        if (best_proves(PROOFS, best.path, best.score, reason))
            std::printf("%d %d %s %s\n", ++rank, best.score, best.date.c_str(), best.path.c_str());
    }
    for (const BestFlight& best : list) {
        if (!best_proves(PROOFS, best.path, best.score, reason))
            std::cerr << "vostrel: " << best.path << ": does not prove its score: " << reason << "\n";
    }
    if (list.empty())
        std::cerr << "vostrel: no best flights kept yet in " << directory << "\n";
    return 0;
}

// The farewell, naming the best of this run's kept flights that is still kept.
void say_bye()
{
    BestRecord best;
    size_t rank = 0, count = 0;
    if (!FLIGHT.kept.empty() && flight_best_kept(FLIGHT, kept_records(), best, rank, count)) {
        int year, month, day;
        char date[16] = "";
        if (daily_day_of_seed(FLIGHT.recorded.seed, year, month, day))
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        std::cerr << best_farewell(best.score, date, rank, count, best.name);
        return;
    }
    std::cerr << "Bye!\n";
}

// Whether both name one file, through links too; false when either is missing.
bool same_file(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

// The store of kept flights (kept.h) is the best directory; a flight kept by
// this run is proved by having been played.
std::vector<BestRecord> kept_records()
{
    return best_records(best_list(best_directory()), PROOFS);
}

std::string kept_add(const Replay& flight, int score)
{
    std::string path, error;
    if (!best_place(best_directory(), score, std::time(nullptr), path, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return std::string();
    }
    if (!replay_write(path, flight)) {
        std::cerr << "vostrel: " << path << ": the flight could not be kept: " << std::strerror(errno) << "\n";
        return std::string();
    }
    best_remember(PROOFS, path, score);
    return path;
}

void kept_remove(const std::vector<std::string>& names)
{
    best_trim(names);
}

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
    if (!files.verify.empty())
        return verify_flight(files.verify);
    if (files.best)
        return list_best();
    unsigned daily = 0;
    if (files.daily) {
        daily = flight_day_seed(std::time(nullptr));
        if (daily == 0) {
            std::cerr << "vostrel: --daily: the clock's date has no daily terrain\n";
            return 2;
        }
    }
    Replay flight;
    if (!files.play.empty() && !load_flight(files.play, flight, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }
    if (!files.record.empty() && !replay_check_writable(files.record, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return 2;
    }
    // Proving runs the game, so it comes before the game starts: the kept
    // flights before a game that may join them; a kept flight watched shows
    // its own game, after the earlier ones of its run.
    size_t first_shown = 0;
    if (files.play.empty()) {
        best_prove(best_directory(), PROOFS, prove_kept);
    } else if (best_holds(best_directory(), files.play)) {
        first_shown = flight_first_shown(flight);
    }

    RECORD_PATH = files.record;
    if (!RECORD_PATH.empty())
        std::atexit(save_flight_at_exit);
    catch_quit_signals();
    int status = 0;
    try {
        // Without a sound device the game's own line says what ALSA would.
        sound_noise_hold();
        // Every game played is recorded, so that a best one can be kept.
        // Ticks before SDL_Init: the seed only has to differ from run to run.
        if (files.play.empty())
            flight_start_play(FLIGHT, daily != 0 ? daily : SDL_GetTicks());
        else
            flight_start_watch(FLIGHT, flight, first_shown, !RECORD_PATH.empty());
        sound_noise_release();
        if (QUIT_SIGNAL != 0)
            game_quit();
        game_main_loop();
    } catch (const std::exception& e) {
        sound_noise_release();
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
    say_bye();
    return 0;
}
