// How many days of a year a flight's keys land on: each flight is played
// headless from the start under the seed of every day of the year, and a day
// counts when its proof holds at least one landing. A day's flight should be
// its own, landing on few other days.
//   daily_spread [--year Y] [--fly N] [--keep DIR] [FLIGHT.replay...]
// --fly N also flies N whole games by the autopilot, on days spread over the
// year, each on its own day's seed, and measures them the same way; --keep
// writes those flights into DIR. Run from the repository (the sounds in data/).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "autopilot.h"
#include "daily.h"
#include "game.h"
#include "proof.h"
#include "replay.h"

namespace {

const char* const USAGE = "usage: daily_spread [--year Y] [--fly N] [--keep DIR] [FLIGHT.replay...]";

// An autopilot game that does not end by then is given up.
const int FLY_FRAMES = 60 * 60 * GAME_FRAME_RATE;

struct Flight {
    std::string name;
    Replay replay;
};

bool lands(const Replay& flight, unsigned seed)
{
    Replay copy = flight;
    copy.seed = seed;
    FlightProof proof;
    proof_of_flight(copy, proof);
    return !proof.landings.empty();
}

std::vector<unsigned> days_of(int year)
{
    std::vector<unsigned> seeds;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
            if (const unsigned seed = daily_seed(year, month, day))
                seeds.push_back(seed);
        }
    }
    return seeds;
}

// A whole game on `seed`: started, every lander flown by the autopilot to the
// pad it picks at launch, until the game is over and the title is back.
Replay fly(unsigned seed)
{
    Replay replay;
    replay.seed = seed;
    replay_start(seed);
    int target = -1;
    bool played = false;
    for (int frame = 0; frame < FLY_FRAMES && RUNNING; ++frame) {
        ReplayFrame keys;
        if (GAME_MODE == GAME_IDLE) {
            if (played)
                break;
            keys.held = "C";
        } else if (GAME_MODE == GAME_PLAY) {
            played = true;
            if (target < 0)
                target = autopilot_choose_pad(LEVEL, LANDER);
            const AutopilotKeys wanted = autopilot_keys(LEVEL, LANDER, THROTTLE, target);
            if (wanted.left)
                keys.held += 'L';
            if (wanted.right)
                keys.held += 'R';
            if (wanted.up)
                keys.held += 'U';
        } else {
            // The next lander has new pads: it picks again.
            target = -1;
        }
        replay_apply_frame(keys);
        game_advance();
        replay_add_frame(replay, keys);
    }
    game_cleanup();
    return replay;
}

void report(const Flight& flight, const std::vector<unsigned>& seeds, int year)
{
    int own_year = 0, own_month = 0, own_day = 0;
    const bool daily = daily_day_of_seed(flight.replay.seed, own_year, own_month, own_day);
    const bool own = lands(flight.replay, flight.replay.seed);
    int landed = 0;
    int days = 0;
    for (unsigned seed : seeds) {
        // A day's own flight is measured against the other days.
        if (seed == flight.replay.seed)
            continue;
        ++days;
        landed += lands(flight.replay, seed) ? 1 : 0;
    }
    char own_seed[40];
    if (daily)
        std::snprintf(own_seed, sizeof own_seed, "day %04d-%02d-%02d", own_year, own_month, own_day);
    else
        std::snprintf(own_seed, sizeof own_seed, "seed %u", flight.replay.seed);
    std::printf("%s: %s %s; lands on %d of %d %sdays of %d (%.1f %%)\n", flight.name.c_str(), own_seed,
                own ? "lands" : "does not land", landed, days, days < static_cast<int>(seeds.size()) ? "other " : "",
                year, days > 0 ? 100.0 * landed / days : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    int year = 2026;
    int fly_count = 0;
    std::string keep;
    std::vector<Flight> flights;
    for (int i = 1; i < argc; ++i) {
        const bool valued = std::strcmp(argv[i], "--year") == 0 || std::strcmp(argv[i], "--fly") == 0 ||
                            std::strcmp(argv[i], "--keep") == 0;
        if (valued && i + 1 == argc) {
            std::fprintf(stderr, "%s\n", USAGE);
            return 2;
        }
        if (std::strcmp(argv[i], "--year") == 0) {
            year = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--fly") == 0) {
            fly_count = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--keep") == 0) {
            keep = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "%s\n", USAGE);
            return 2;
        } else {
            Flight flight;
            flight.name = argv[i];
            std::string error;
            if (!replay_read(flight.name, flight.replay, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            flights.push_back(flight);
        }
    }
    const std::vector<unsigned> seeds = days_of(year);
    if (seeds.empty() || fly_count < 0 || (flights.empty() && fly_count == 0)) {
        std::fprintf(stderr, "%s\n", USAGE);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    for (const Flight& flight : flights)
        report(flight, seeds, year);
    for (int i = 0; i < fly_count; ++i) {
        Flight flight;
        flight.replay = fly(seeds[seeds.size() * static_cast<size_t>(i) / static_cast<size_t>(fly_count)]);
        int y = 0, m = 0, d = 0;
        daily_day_of_seed(flight.replay.seed, y, m, d);
        char name[64];
        std::snprintf(name, sizeof name, "autopilot_%04d-%02d-%02d.replay", y, m, d);
        flight.name = name;
        if (!keep.empty()) {
            flight.name = keep + "/" + name;
            if (!replay_write(flight.name, flight.replay)) {
                std::fprintf(stderr, "daily_spread: %s not written\n", flight.name.c_str());
                return 1;
            }
        }
        report(flight, seeds, year);
    }
    return 0;
}
