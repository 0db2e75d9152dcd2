#pragma once
// The life of a flight, the same for every front end: a game played from a
// seed or a day and recorded, or a recorded flight watched; each game's end,
// and the flights that the best list keeps. A front end calls flight_step()
// once per frame, draws when it ran a frame, and stops when the flight has.

#include <ctime>
#include <string>
#include <vector>

#include "best_policy.h"
#include "replay.h"

// What the flight in progress is.
struct Flight {
    bool watching = false;          // a recorded flight is shown, else the player plays
    Replay watched;                 // the flight shown, while watching
    ReplayWatch watch;              // its next frame, first shown frame and the viewer's pause
    bool recording = false;         // every frame run goes into `recorded`
    Replay recorded;                // the flight so far: every game since the start
    bool keeping = false;           // each game's end is offered to the best list
    std::vector<std::string> kept;  // the names this run's games were kept under
    int frames = 0;                 // frames played, while playing
    int last_mode = 0;              // the mode after the last frame, to see a game end
    bool stopped = false;           // the flight has ended: nothing more runs
};

// The flight of the running game. Defined in game.cpp, as every global.
extern Flight FLIGHT;

enum FlightOutcome {
    FLIGHT_NOTHING,      // a frame ran (or the viewer holds the flight)
    FLIGHT_GAME_ENDED,   // a game played ended: over, or quit in play with points
    FLIGHT_WATCH_ENDED,  // the watched flight has run out or was quit
};

// What one step did.
struct FlightStep {
    FlightOutcome outcome = FLIGHT_NOTHING;
    int score = 0;   // of the game that ended
    int frame = -1;  // the index of the frame run, to be drawn; -1 when none ran
};

// The seed of the UTC day at `now` (daily.h); 0 when the clock's date has no
// daily terrain.
unsigned flight_day_seed(time_t now);

// The frame at which watching a kept flight starts: the launch of its own
// game, after the earlier games of its run; 0 when it is the first or cannot
// be played. It plays the flight headless (proof.h), so it runs the game's
// globals: never while a game is live.
size_t flight_first_shown(const Replay& flight);

// Starts the game afresh on `seed` (replay_start()) for the player, recording
// every frame and offering each game's end to the best list (kept.h). Throws
// what start-up throws; the recording's seed is set before.
void flight_start_play(Flight& flight, unsigned seed);

// Starts the game afresh on the seed of `replay` to watch it from frame
// `first_shown` on (the frames before are run at once, never drawn), keeping a
// copy; with `record` the frames run are recorded too. Nothing is kept in the
// best list. Throws what start-up throws.
void flight_start_watch(Flight& flight, const Replay& replay, size_t first_shown, bool record);

// One frame of the flight, without drawing it: the player's next frame, or the
// watched flight's (ReplayWatch: the viewer's events come first). When a
// played game goes over, or the game is quit while a game with points is in
// play, its flight is offered to the best list and the step says so with the
// score. A quit, or a watched flight run out, stops the flight.
FlightStep flight_step(Flight& flight);

// Whether the flight goes on: false once a step has stopped it.
bool flight_running(const Flight& flight);

// The flight recorded so far, whose last game is the one that just ended with
// `score`, into the best list when it enters the ten; then the proven flights
// beyond the ten leave. A recording cut at its limit proves nothing and is not
// kept. True when it was kept (its name added to `kept`).
bool flight_keep_if_best(Flight& flight, int score);

// Whether a lander was launched in `flight`: a title screen alone is no
// flight worth writing.
bool flight_launched(const Replay& flight);

// Of this run's kept flights, the best that `records` still hold proven: its
// record, its rank among the proven ones from 1 and their count. False when
// none is.
bool flight_best_kept(const Flight& flight, const std::vector<BestRecord>& records, BestRecord& best, size_t& rank,
                      size_t& count);

// Brings the flight's game back after something else ran the game's globals
// (a proof, another flight): the game started again and the frames already
// run advanced without drawing, which gives the same state; the recording
// then goes on. Throws what start-up throws.
void flight_resume(Flight& flight);
