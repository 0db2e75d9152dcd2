#pragma once
// The stand-in's own error text, shared by its files: what SDL_GetError shows.

#include <string>

// Sets the text that SDL_GetError returns next.
void sdl12_set_error(const std::string& text);
