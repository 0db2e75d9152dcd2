#pragma once
// The browser's sound: the stand-in's mixer played by the page. Each refresh
// mixes the samples due on the wall clock, so that channels end and fade in
// time whether or not the page has audio yet, and hands them to the page,
// which plays them once its audio runs (web/glue.js) and drops them before.

#include <SDL/SDL_mixer.h>

#include <string>

// Asks the page for its audio, at the rate that the stand-in's mixer opened;
// the page opens it once the first picture is shown.
void sound_web_open();

// Mixes the samples due at `now` (milliseconds on a steady clock) since the
// last call, at most a tenth of a second of them, and hands them to the page.
void sound_web_pump(double now);

// Every playing channel as JSON for the page's mixer state: its number, its
// chunk's name (`name_of`), whether paused and fading, and its gain from 0 to 1.
void sound_web_state(std::string& json, const char* (*name_of)(const Mix_Chunk*));
