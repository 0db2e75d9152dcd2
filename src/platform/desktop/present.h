#pragma once
// Shows the game's picture through SDL 1.2's video modes: the window at the
// largest whole scale that suits the display, each frame enlarged into it, and
// fullscreen. Implements the game's video port over PRESENT, which it owns.

#include <SDL/SDL.h>

#include <cstdint>

#include "video.h"

struct Presentation {
    SDL_Surface* window = nullptr;   // the video surface; null before opening
    SDL_Surface* picture = nullptr;  // what the game draws on: the window itself at scale 1
    int width = 0;                  // the picture, in pixels
    int height = 0;
    int bpp = 0;
    int desktop_width = 0;   // the display before the first video mode; 0 when unknown
    int desktop_height = 0;
    int window_scale = 1;    // of the window mode
    int scale = 1;           // of the mode in use
    int left = 0;            // where the picture's top-left pixel falls in the window
    int top = 0;
    bool fullscreen = false;
};

// The largest whole scale s at which width*s x height*s fits inside percent % of
// the space in both directions; 1 when not even that fits or the space is unknown.
int present_fit_scale(int space_width, int space_height, int width, int height, int percent);

// Writes every pixel of the width x height picture as a scale x scale block at
// target. Pitches are in bytes; the two areas must not overlap.
void present_enlarge(const uint32_t* picture, int picture_pitch, int width, int height, uint32_t* target,
                     int target_pitch, int scale);

// The presentation that the video port uses.
extern Presentation PRESENT;

// Asks SDL for the desktop's size, then opens the window at the largest scale
// that fits 90 % of it (falling back to scale 1) and sets the picture. False,
// with SDL's error text, when no video mode could be set.
bool present_open(Presentation& present, int width, int height, int bpp);

// Shows the picture: a plain flip when it is the window, else enlarged into it first.
void present_frame(Presentation& present);

// Between the window and the whole display at the largest scale that fits it,
// centred on black. The picture's pixels are kept. False when neither mode
// could be set; the picture then still holds them, but nothing is shown.
bool present_toggle_fullscreen(Presentation& present);

// Frees the picture (the video surface is left to SDL_Quit) and forgets the window.
void present_close(Presentation& present);
