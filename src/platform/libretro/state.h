#pragma once
// Save states of the running game, for the front end's save states, rewind,
// run-ahead and netplay: every global of the game (game.h, flight.h), its
// random generator, the level and its search cache, the mixer's channels and
// the flight recorded so far, in one size for the whole session. A state
// names the build's version and records' layout and the flight watched; one
// that differs is refused, never misread.

#include <cstddef>
#include <string>

// The size of every state while a game is loaded.
size_t state_size();

// Writes the state into `data` (`size` bytes, at least state_size()); false
// when it does not fit or the recording has outgrown its room.
bool state_save(void* data, size_t size);

// Puts the game back as `data` holds it. False with why in `error` when it is
// no state of this build and this content; the game is then left as it was.
bool state_load(const void* data, size_t size, std::string& error);
