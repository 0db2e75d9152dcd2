#pragma once
// Feeds the replay reader arbitrary bytes and checks the outcome: either a
// flight within the reader's limits that writes back to text which reads as
// the same flight, or a message that names the file and a line.

#include <cstddef>
#include <cstdint>
#include <string>

// Returns true when the outcome is sound; otherwise false with what went wrong.
bool replay_fuzz_one(const uint8_t* data, size_t size, std::string& failure);
