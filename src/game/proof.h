#pragma once
// What a recorded flight proves: its seed (and day, for a daily seed), its
// length, and of its last game (the one whose score it gives): where it was
// launched when earlier games came before it, every touchdown with the pad's
// multiplier and the points it got, every crash, its score and fuel. A kept
// flight holds the whole run, since the random sequence carries over from
// game to game, but what it presents is its own game. The flight is played
// headless, as fast as the machine goes, through the game's own frames, so a
// proof is exactly what the player saw.

#include <string>
#include <vector>

#include "replay.h"

struct ProofLanding {
    int frame;       // index of the frame of the touchdown, from 0
    int multiplier;  // of the pad touched: 5, 3 or 2, 0 for flat ground that is no pad
    int points;      // credited by it (half for a hard landing)
};

struct FlightProof {
    unsigned seed = 0;
    int frames = 0;  // frames played, fewer than the file's when the flight quits early
    // The frame whose title start launched the last game, when an earlier game
    // of the flight came before it; else 0. Watching the flight's own game
    // starts there (ReplayWatch::first_shown).
    int game_start = 0;
    std::vector<ProofLanding> landings;  // of the last game started
    std::vector<int> crashes;            // frame indexes of the last game's crashes
    int score = 0;                       // of the last game started; 0 when none was
    int fuel = 0;                        // left in the last game started, whole units
};

// Plays the flight without drawing and fills the proof. Opens no device and
// reads no file (game_initialize_headless()), so it runs anywhere; it runs the
// game's globals, so never while a game is live. Shuts the game down after it.
void proof_of_flight(const Replay& flight, FlightProof& proof);

// Reads the flight file at `path` and proves it; false with why not in
// `failure`: "unreadable: " and what the reader found (its line as "line N"),
// or "cannot be played: " and what start-up threw.
bool proof_of_file(const std::string& path, FlightProof& proof, std::string& failure);

// One line that people read and scripts parse, newline-ended, words separated
// by one space:
//   seed S [day YYYY-MM-DD] frames N [game G] {landed F xM P} {crashed F} score S fuel U
// "day" only for a daily seed; "game" only when earlier games came before the
// last one, G its game_start; the last game's landings and crashes in the
// order of their frames F. For example
//   seed 1234 frames 5400 landed 812 x2 312 crashed 3100 score 312 fuel 0
void proof_format(const FlightProof& proof, std::string& line);
