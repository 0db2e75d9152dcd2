// The desktop's start: the command line, then the game in a window, playing or
// showing a recorded flight, and the flight written when it ends; a game that
// ends among the player's ten best kept; or a flight proved, or the best
// flights listed, without a window.

#include <SDL/SDL.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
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
#include "game.h"
#include "proof.h"
#include "replay.h"
#include "share_link.h"
#include "sound_noise.h"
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
    ReplayFrame frame;
    for (size_t index = 0; index < replay_frame_count(flight); ++index) {
        replay_frame(flight, index, frame);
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

// A flight from a file, or from a shared link.
bool load_flight(const std::string& source, Replay& flight, std::string& error)
{
    if (!share_link_names_flight(source))
        return replay_read(source, flight, error);
    std::string text;
    if (!share_link_decode(source, text, error))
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

// The flights of this run that made the list.
std::vector<std::string> KEPT;

// A game has just ended: its flight is everything recorded so far, whose last
// game is this one, proved by having been played. A recording cut at its limit
// proves nothing and is not kept.
void keep_if_best()
{
    if (replay_frame_count(RECORDED) >= REPLAY_MAX_FRAMES)
        return;
    const std::string directory = best_directory();
    if (!best_policy_qualifies(best_records(best_list(directory), PROOFS), LANDER.score))
        return;
    std::string path, error;
    if (!best_place(directory, LANDER.score, std::time(nullptr), path, error)) {
        std::cerr << "vostrel: " << error << "\n";
        return;
    }
    if (!replay_write(path, RECORDED)) {
        std::cerr << "vostrel: " << path << ": the flight could not be kept: " << std::strerror(errno) << "\n";
        return;
    }
    best_remember(PROOFS, path, LANDER.score);
    best_trim(best_policy_beyond(best_records(best_list(directory), PROOFS)));
    KEPT.push_back(path);
}

// The game's own loop, watching for each game's end; a game quit in play
// (Return, the window closed, a signal) ends there too.
void play_loop()
{
    int mode = GAME_MODE;
    while (game_running()) {
        game_frame();
        if (GAME_MODE == GAME_OVER && mode != GAME_OVER)
            keep_if_best();
        mode = GAME_MODE;
        SDL_framerateDelay(&FPS_MANAGER);
    }
    if (best_policy_offers_quit(game_in_play(), LANDER.score))
        keep_if_best();
}

// The farewell, naming the best of this run's kept flights that is still kept.
void say_bye()
{
    const std::string directory = KEPT.empty() ? std::string() : best_directory();
    const std::vector<BestFlight> list = best_list(directory);
    const std::vector<BestRecord> records = best_records(list, PROOFS);
    for (const BestFlight& best : list) {
        size_t count = 0;
        const size_t rank = best_policy_rank(records, best.path, count);
        if (rank == 0 || std::find(KEPT.begin(), KEPT.end(), best.path) == KEPT.end())
            continue;
        int year, month, day;
        char date[16] = "";
        if (daily_day_of_seed(RECORDED.seed, year, month, day))
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        std::cerr << best_farewell(best.score, date, rank, count, best.path);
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
        int year, month, day;
        if (daily_today(std::time(nullptr), year, month, day))
            daily = daily_seed(year, month, day);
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
        FlightProof proof;
        // One that cannot be proved is shown whole, and fails as any would.
        try {
            proof_of_flight(flight, proof);
        } catch (const std::exception&) {
        }
        first_shown = static_cast<size_t>(proof.game_start);
    }

    RECORD_PATH = files.record;
    if (!RECORD_PATH.empty())
        std::atexit(save_flight_at_exit);
    catch_quit_signals();
    int status = 0;
    try {
        // Ticks before SDL_Init: the seed only has to differ from run to run.
        RECORDED.seed = !files.play.empty() ? flight.seed : daily != 0 ? daily : SDL_GetTicks();
        // Without a sound device the game's own line says what ALSA would.
        sound_noise_hold();
        replay_start(RECORDED.seed);
        sound_noise_release();
        if (QUIT_SIGNAL != 0)
            game_quit();
        // Every game is recorded, so that a best one can be kept.
        if (files.play.empty() || !RECORD_PATH.empty())
            replay_record(&RECORDED);
        if (files.play.empty())
            play_loop();
        else
            replay_watch(flight, first_shown);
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
