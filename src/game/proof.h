#pragma once
// What a recorded flight proves: its seed (and day, for a daily seed), its
// length, every touchdown with the pad's multiplier and the points it got,
// every crash, and the score and fuel of its last game. The flight is played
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
    std::vector<ProofLanding> landings;
    std::vector<int> crashes;  // frame indexes of crashes
    int score = 0;             // of the last game started; 0 when none was
    int fuel = 0;              // left in the last game started, whole units
};

// Plays the flight without drawing and fills the proof. The caller chooses the
// drivers (SDL_VIDEODRIVER and SDL_AUDIODRIVER dummy for no device). Shuts the
// game down after it. Throws what start-up throws.
void proof_of_flight(const Replay& flight, FlightProof& proof);

// One line that people read and scripts parse, newline-ended, words separated
// by one space:
//   seed S [day YYYY-MM-DD] frames N {landed F xM P} {crashed F} score S fuel U
// "day" only for a daily seed; the landings and crashes in the order of their
// frames F. For example
//   seed 1234 frames 5400 landed 812 x2 312 crashed 3100 score 312 fuel 0
void proof_format(const FlightProof& proof, std::string& line);
