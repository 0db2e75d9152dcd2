#pragma once
// Every sine and cosine that a four-hour flight can ask of the game, against
// the values the committed flights were made with: the maths library under the
// game's trigonometry must give the same bits on every target.

#include <string>

// Computes the lander's sine and cosine at every angle it can turn to and the
// nav light's sine after every frame count, and compares them with the
// committed hashes. Fills report with the hashes and, where they differ, the
// first input that differs (or the range that holds it). True when all agree.
bool trig_pin_check(std::string& report);

// The committed table as C++ source, computed on this machine: for the day the
// game's trigonometry changes on purpose.
void trig_pin_table(std::string& source);
