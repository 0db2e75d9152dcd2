// Proofs of flights: the flight played headless and watched from outside after
// each frame, so the game plays exactly as it does for the player.

#include "proof.h"

#include <cstdio>
#include <exception>

#include "daily.h"
#include "game.h"

namespace {

// The touch of this frame judged again on copies, with the lander at rest
// so that it counts as soft: with the pads and without, the difference is the
// pad's multiplier in hundreds. Only copies are touched: the game's level
// keeps its search cache.
int touchdown_multiplier()
{
    Level level = LEVEL;
    Lander lander = LANDER;
    lander.vel = vec_t(0.0f, 0.0f);
    lander.last_landing_score = 0;
    level_check_collisions(level, lander);
    const int with_pads = lander.last_landing_score;

    for (Segment& segment : level.segments)
        segment.landing_score_factor = 0.0f;
    lander = LANDER;
    lander.vel = vec_t(0.0f, 0.0f);
    lander.last_landing_score = 0;
    level_check_collisions(level, lander);
    return (with_pads - lander.last_landing_score) / 100;
}

}  // namespace

void proof_of_flight(const Replay& flight, FlightProof& proof)
{
    proof = FlightProof();
    proof.seed = flight.seed;
    bool started = false;
    int mode = GAME_IDLE;
    try {
        replay_start_headless(flight.seed);
        proof.frames = replay_play_frames(flight, false, [&](int index, bool) {
            // Only the title launches a game. A game after another is the
            // flight's own: the earlier ones only carry the random sequence.
            if (mode == GAME_IDLE && GAME_MODE != GAME_IDLE) {
                if (started) {
                    proof.game_start = index;
                    proof.landings.clear();
                    proof.crashes.clear();
                }
                started = true;
            }
            mode = GAME_MODE;
            // A touch always starts a wait in its own frame: no other frame
            // leaves a wait at its first count.
            if (GAME_MODE == GAME_WAIT && WAIT_ELAPSED_FRAMES == 0) {
                if (COLLISION == LEVEL_CRASHED)
                    proof.crashes.push_back(index);
                else
                    proof.landings.push_back({index, touchdown_multiplier(), LANDER.last_landing_score});
            }
            // The title starts the next game afresh: what counts is the game before.
            if (GAME_MODE != GAME_IDLE) {
                proof.score = LANDER.score;
                proof.fuel = static_cast<int>(LANDER.fuel);
            }
        });
    } catch (...) {
        game_cleanup();
        throw;
    }
    game_cleanup();
}

bool proof_of_file(const std::string& path, FlightProof& proof, std::string& failure)
{
    proof = FlightProof();
    failure.clear();
    Replay flight;
    std::string error;
    if (!replay_read(path, flight, error)) {
        // The reader names the file, which the caller already does.
        if (error.compare(0, path.size() + 1, path + ":") == 0) {
            error.erase(0, path.size() + 1);
            if (!error.empty() && error[0] >= '0' && error[0] <= '9')
                error = "line " + error;
            else if (!error.empty() && error[0] == ' ')
                error.erase(0, 1);
        }
        failure = "unreadable: " + error;
        return false;
    }
    try {
        proof_of_flight(flight, proof);
    } catch (const std::exception& e) {
        failure = std::string("cannot be played: ") + e.what();
        return false;
    }
    return true;
}

void proof_format(const FlightProof& proof, std::string& line)
{
    char buffer[64];
    line = "seed " + std::to_string(proof.seed);
    int year, month, day;
    if (daily_day_of_seed(proof.seed, year, month, day)) {
        std::snprintf(buffer, sizeof buffer, " day %04d-%02d-%02d", year, month, day);
        line += buffer;
    }
    line += " frames " + std::to_string(proof.frames);
    if (proof.game_start > 0)
        line += " game " + std::to_string(proof.game_start);
    // Both lists are in frame order; merged, they read as the flight went.
    size_t l = 0, c = 0;
    while (l < proof.landings.size() || c < proof.crashes.size()) {
        if (c == proof.crashes.size() ||
            (l < proof.landings.size() && proof.landings[l].frame < proof.crashes[c])) {
            const ProofLanding& landing = proof.landings[l++];
            std::snprintf(buffer, sizeof buffer, " landed %d x%d %d", landing.frame, landing.multiplier,
                          landing.points);
        } else {
            std::snprintf(buffer, sizeof buffer, " crashed %d", proof.crashes[c++]);
        }
        line += buffer;
    }
    line += " score " + std::to_string(proof.score) + " fuel " + std::to_string(proof.fuel) + "\n";
}
