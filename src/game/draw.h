#pragma once
// Colours and the four drawing primitives. They draw on the game's picture;
// with `world` set the coordinates are world units mapped through the camera,
// otherwise screen pixels. Every coordinate is truncated toward zero.

#include <cstdint>
#include <string>

#include "misc.h"

struct SDL_Surface;

// The game's picture, width x height x 32, that every primitive draws on and a
// screenshot saves. The front end that shows it sets it up (in a window at
// scale 1 it is the video surface itself).
extern SDL_Surface* DISPLAY;

struct Color {
    union {
        struct {
            uint8_t r, g, b, a;
        } rgba8;
        uint32_t rgba32;  // 0xRRGGBBAA, as the primitives read it
    };

    Color(uint32_t rgba = 0xFFFFFFFFu) : rgba32(rgba) {}
    Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : rgba32((uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a)
    {
    }

    static const Color WHITE;
    static const Color BLACK;
    static const Color RED;
    static const Color GREEN;
    static const Color BLUE;
};

// The flags of the primitives, named at their call sites.
constexpr bool DRAW_IN_WORLD = true;      // world units, through the camera
constexpr bool DRAW_ON_SCREEN = false;    // screen pixels
constexpr bool DRAW_ANTIALIASED = true;   // alias
constexpr bool DRAW_SHARP = false;
constexpr bool DRAW_CENTRED = true;       // a text centred on its position, in x or y
constexpr bool DRAW_FROM_CORNER = false;  // a text from its top-left corner
constexpr bool DRAW_FILLED = true;        // fill
constexpr bool DRAW_OUTLINE = false;

constexpr int FONT_SIZE_X = 8;
constexpr int FONT_SIZE_Y = 8;

// One line in the 8x8 font; pos is the top-left corner unless centred on it.
void draw_text(const std::string& text, const vec_t& pos, const Color& color, bool world,
               bool center_x, bool center_y);

void draw_point(const vec_t& position, const Color& color, bool world);

// The radius is in pixels and never follows the zoom. A filled disc is never
// anti-aliased.
void draw_circle(const vec_t& center, float radius, const Color& color, bool alias, bool world,
                 bool fill);

void draw_line(const vec_t& begin, const vec_t& end, const Color& color, bool alias, bool world);
