#pragma once
// The game's port to the screen: what a front end does with the picture that
// the game draws. The game draws one width x height picture and never sees the
// window, the canvas or the scale it is shown at; each platform implements
// these in its own folder and keeps its own state.

#include <SDL/SDL.h>

// Opens the screen for a width x height x bpp picture and returns the picture
// that the game draws on; null, with SDL's error text, when no video mode can
// be had.
SDL_Surface* video_open(int width, int height, int bpp);

// Shows the picture as drawn.
void video_present();

// Between a window and the whole display; `picture` is the picture afterwards,
// the same pixels, possibly in another surface. False when no mode could be
// set: nothing is shown then, but the picture is kept.
bool video_toggle_fullscreen(SDL_Surface*& picture);

// Frees the picture and forgets the screen (the video surface is left to
// SDL_Quit).
void video_close();
