#pragma once
// The game's port to the front end's store of kept flights (a directory on the
// desktop, the browser's storage): the store only holds flights as bytes under
// names. Which flights it keeps is the game's decision (flight.h, over
// best_policy.h). Each platform implements these in its own folder.

#include <string>
#include <vector>

#include "best_policy.h"
#include "replay.h"

// Every flight the store holds: the name it knows it by, the score and date
// that name claims, and whether its proof gave that score. It proves nothing
// itself, so it never runs the game: the front end proves its flights before
// a game starts (proof.h).
std::vector<BestRecord> kept_records();

// Stores the flight of a game that ended with `score`, proved by having just
// been played, and returns the name it is kept under, as kept_records() then
// lists it, proven; empty when it could not be stored (the front end says why).
std::string kept_add(const Replay& flight, int score);

// Removes the named flights from the store.
void kept_remove(const std::vector<std::string>& names);
