#pragma once
// Game frames at a fixed step from the display's refreshes: given the time of
// each refresh, says how many game frames are due, so that the game keeps its
// frame rate whatever the display's rate and the picture changes on a steady
// beat of refreshes.

#include "misc.h"

// A refresh runs a frame due up to half a refresh after it (the refresh nearest
// the due time shows it), but never more than this early: refresh times jitter,
// and a frame due on a refresh must not slip to the next one.
constexpr double PACER_EARLY_MS = 8.0;
// Frames run at most in one refresh; a longer backlog (a stall, a hidden tab)
// is dropped rather than played fast.
constexpr int PACER_MAX_CATCH_UP = 4;

struct Pacer {
    double step_ms = 1000.0 / GAME_FRAME_RATE;
    bool started = false;
    double origin_ms = 0.0;  // due time of frame 0 since the last resynchronisation
    long long next = 0;      // the next frame to run, counted from the origin
    double last_ms = 0.0;    // the previous refresh
};

// The frames to run at the refresh at `now_ms` (any clock in milliseconds that
// only grows): every frame due by then (or half a refresh later), the first one
// at the first refresh, at most PACER_MAX_CATCH_UP. Past that the backlog is dropped and the schedule
// starts again one step after this refresh.
int pacer_frames_due(Pacer& pacer, double now_ms);
