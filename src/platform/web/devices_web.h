#pragma once
// The page's keys and pads fed to the SDL stand-in: the page's key events
// arrive through web_key (exported to web/glue.js), and its pads are read from
// the Gamepad API when the front end asks.

// Starts listening to the page's keys (once; later calls do nothing).
void devices_web_listen();

// Holds in the stand-in every key that the page holds: a restart of the game
// (a proof, another flight) lets SDL's keys go, and the page's keyboard has
// not. No event is queued.
void devices_web_hold_keys();

// Reads the page's pads now and reports them to the stand-in, which the
// pads' reader (src/platform/pads.cpp) opens and updates.
void devices_web_read_pads();
