#pragma once
// Fixed draws of the game's generator for a few seeds, as glibc's rand() gives
// them: the check that holds on every target, whatever its C library.

#include <string>

// Draws a million numbers from each seed of the table and compares the first
// three and the last with glibc's. Fills report with every difference; true
// when there is none.
bool random_pin_check(std::string& report);
