#pragma once
// What the tools that run a replay headless share: their command line and the
// loading of the replay.

#include "replay.h"

// Checks that the command line has `arguments` after the program's name, the
// replay first; selects SDL's dummy drivers and reads the replay. Returns 0, or
// the exit status after printing the usage (2) or the reader's message (1).
int replay_tool_load(int argc, char** argv, int arguments, const char* usage, Replay& replay);

// Plays the replay headless from its seed, drawing only its last frame, as
// replay_frame writes it; the game is left running with that picture on DISPLAY.
void replay_tool_draw_last(const Replay& replay);
