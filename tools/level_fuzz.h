#pragma once
// Feeds the level builder an arbitrary terrain table and map width made from raw
// bytes and checks the outcome: either a level that keeps every promise of the
// builder, or one of its two failure messages.

#include <cstddef>
#include <cstdint>
#include <string>

// Returns true when the outcome is sound; otherwise false with what went wrong.
bool level_fuzz_one(const uint8_t* data, size_t size, std::string& failure);
