// The life of a flight: how it starts, what each frame of it does, when a
// game has ended and which flights the best list keeps, written once for
// every front end.

#include "flight.h"

#include <algorithm>
#include <exception>

#include "daily.h"
#include "game.h"
#include "kept.h"
#include "proof.h"

namespace {

// Offers the game that just ended to the best list, as a step's outcome.
void end_game(Flight& flight, FlightStep& step)
{
    step.outcome = FLIGHT_GAME_ENDED;
    step.score = LANDER.score;
    if (flight.keeping)
        flight_keep_if_best(flight, step.score);
}

FlightStep step_watching(Flight& flight)
{
    FlightStep step;
    // The record may have been copied since it started.
    flight.watch.replay = &flight.watched;
    if (!replay_watch_ended(flight.watch))
        step.frame = replay_watch_tick(flight.watch);
    if (replay_watch_ended(flight.watch)) {
        flight.stopped = true;
        step.outcome = FLIGHT_WATCH_ENDED;
    }
    return step;
}

FlightStep step_playing(Flight& flight)
{
    FlightStep step;
    // A quit between frames (a signal) runs no further frame.
    if (game_running()) {
        game_advance();
        step.frame = flight.frames++;
        if (GAME_MODE == GAME_OVER && flight.last_mode != GAME_OVER)
            end_game(flight, step);
        flight.last_mode = GAME_MODE;
    }
    if (!game_running()) {
        flight.stopped = true;
        // A game over is no longer in play: never offered twice.
        if (best_policy_offers_quit(game_in_play(), LANDER.score))
            end_game(flight, step);
    }
    return step;
}

}  // namespace

unsigned flight_day_seed(time_t now)
{
    int year, month, day;
    if (!daily_today(now, year, month, day))
        return 0;
    return daily_seed(year, month, day);
}

size_t flight_first_shown(const Replay& flight)
{
    FlightProof proof;
    // One that cannot be proved is shown whole, and fails as any would.
    try {
        proof_of_flight(flight, proof);
    } catch (const std::exception&) {
    }
    return static_cast<size_t>(proof.game_start);
}

void flight_start_play(Flight& flight, unsigned seed)
{
    flight = Flight();
    flight.recorded.seed = seed;
    replay_start(seed);
    flight.last_mode = GAME_MODE;
    flight.keeping = true;
    flight.recording = true;
    replay_record(&flight.recorded);
}

void flight_start_watch(Flight& flight, const Replay& replay, size_t first_shown, bool record)
{
    flight = Flight();
    flight.watching = true;
    flight.watched = replay;
    flight.watch.replay = &flight.watched;
    flight.watch.first_shown = first_shown;
    flight.recorded.seed = replay.seed;
    replay_start(replay.seed);
    flight.last_mode = GAME_MODE;
    if (record) {
        flight.recording = true;
        replay_record(&flight.recorded);
    }
}

FlightStep flight_step(Flight& flight)
{
    if (flight.stopped)
        return FlightStep();
    return flight.watching ? step_watching(flight) : step_playing(flight);
}

bool flight_running(const Flight& flight)
{
    return !flight.stopped;
}

bool flight_keep_if_best(Flight& flight, int score)
{
    if (replay_frame_count(flight.recorded) >= REPLAY_MAX_FRAMES)
        return false;
    if (!best_policy_qualifies(kept_records(), score))
        return false;
    const std::string name = kept_add(flight.recorded, score);
    if (name.empty())
        return false;
    kept_remove(best_policy_beyond(kept_records()));
    flight.kept.push_back(name);
    return true;
}

bool flight_launched(const Replay& flight)
{
    // Left Ctrl (or what stands for it) held in some frame: the title takes it
    // as the start, and every other mode comes after a launch.
    ReplayFrame frame;
    for (size_t index = 0; index < replay_frame_count(flight); ++index) {
        replay_frame(flight, index, frame);
        if (frame.held.find('C') != std::string::npos)
            return true;
    }
    return false;
}

bool flight_best_kept(const Flight& flight, const std::vector<BestRecord>& records, BestRecord& best, size_t& rank,
                      size_t& count)
{
    std::vector<BestRecord> ordered = records;
    best_policy_order(ordered);
    for (const BestRecord& record : ordered) {
        rank = best_policy_rank(ordered, record.name, count);
        if (rank == 0 || std::find(flight.kept.begin(), flight.kept.end(), record.name) == flight.kept.end())
            continue;
        best = record;
        return true;
    }
    rank = 0;
    return false;
}

void flight_resume(Flight& flight)
{
    const Replay& ran = flight.watching ? flight.watched : flight.recorded;
    const size_t frames = flight.watching ? flight.watch.next : replay_frame_count(flight.recorded);
    replay_start(ran.seed);
    ReplayFrame keys;
    for (size_t index = 0; index < frames && game_running(); ++index) {
        replay_frame(ran, index, keys);
        replay_apply_frame(keys);
        game_advance();
    }
    flight.last_mode = GAME_MODE;
    if (flight.recording)
        replay_record(&flight.recorded);
}

void game_main_loop()
{
    while (flight_running(FLIGHT)) {
        if (flight_step(FLIGHT).frame >= 0)
            game_draw();
        SDL_framerateDelay(&FPS_MANAGER);
    }
}
