#pragma once
// A controller that flies the launched lander to a chosen pad and sets it down
// softly, from the keys alone. It reads the game's state but changes none of it:
// tests, benchmarks and the soak run play with it.

#include "game.h"

struct AutopilotKeys {
    bool left = false;
    bool right = false;
    bool up = false;
};

// The pad (multiplier above 0) nearest to the lander along the wrapping map, or
// the widest flat segment good for landing when this flight has no pad; -1 if
// the level has neither.
int autopilot_choose_pad(const Level& level, const Lander& lander);

// The keys to hold in this frame to fly towards segment `target` and land on it.
AutopilotKeys autopilot_keys(const Level& level, const Lander& lander, float throttle, int target);
