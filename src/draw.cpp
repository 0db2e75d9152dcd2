// The drawing primitives on SDL_gfx. Coordinates are computed in single precision
// and truncated toward zero into the library's 16-bit screen coordinates; the
// library clips.

#include "draw.h"

#include <SDL/SDL.h>
#include <SDL/SDL_gfxPrimitives.h>

#include "level.h"

// Each drawing call maps its position through the level's scroll and zoom when `world` is set,
// truncates it to a pixel and hands it to SDL_gfx on the current video surface. Only positions are
// mapped: text offsets and radii stay in screen pixels. Colours are packed as red, green, blue,
// alpha from the top byte down, so these are all opaque.
const Color Color::WHITE(0xFFFFFFFFu);
const Color Color::BLACK(0x000000FFu);
const Color Color::RED(0xFF0000FFu);
const Color Color::GREEN(0x00FF00FFu);
const Color Color::BLUE(0x0000FFFFu);

static Sint16 to_pixel(float v)
{
    // Truncation sends both -0.9 and 0.9 to pixel 0.
    return static_cast<Sint16>(static_cast<int>(v));
}

static float screen_x(float x, bool world)
{
    return world ? level_map_to_screen_x(x) : x;
}

static float screen_y(float y, bool world)
{
    return world ? level_map_to_screen_y(y) : y;
}

void draw_text(const std::string& text, const vec_t& pos, const Color& color, bool world,
               bool center_x, bool center_y)
{
    if (text.empty())
        return;
    const float n = static_cast<float>(text.size());
    // The centring offset is added after the mapping, so text stays centred on its point at any
    // zoom.
    const float dx = center_x ? -(n * FONT_SIZE_X) / 2 : 0.0f;
    const float dy = center_y ? static_cast<float>(-FONT_SIZE_Y / 2) : 0.0f;
    const float x = screen_x(pos.x, world) + dx;
    const float y = screen_y(pos.y, world) + dy;
    stringColor(SDL_GetVideoSurface(), to_pixel(x), to_pixel(y), text.c_str(), color.rgba32);
}

void draw_point(const vec_t& position, const Color& color, bool world)
{
    pixelColor(SDL_GetVideoSurface(), to_pixel(screen_x(position.x, world)),
               to_pixel(screen_y(position.y, world)), color.rgba32);
}

void draw_circle(const vec_t& center, float radius, const Color& color, bool alias, bool world,
                 bool fill)
{
    SDL_Surface* surface = SDL_GetVideoSurface();
    const Sint16 x = to_pixel(screen_x(center.x, world));
    const Sint16 y = to_pixel(screen_y(center.y, world));
    // The radius is not scaled by the zoom even with `world`; a caller wanting that scales it
    // first. 2.9 draws as 2.
    const Sint16 r = to_pixel(radius);
    // `fill` wins over `alias`, and `alias` asks for the smoothed outline.
    if (fill)
        filledCircleColor(surface, x, y, r, color.rgba32);
    else if (alias)
        aacircleColor(surface, x, y, r, color.rgba32);
    else
        circleColor(surface, x, y, r, color.rgba32);
}

void draw_line(const vec_t& begin, const vec_t& end, const Color& color, bool alias, bool world)
{
    SDL_Surface* surface = SDL_GetVideoSurface();
    // Each end is truncated on its own, so segments sharing a point meet on the same pixel.
    const Sint16 x1 = to_pixel(screen_x(begin.x, world));
    const Sint16 y1 = to_pixel(screen_y(begin.y, world));
    const Sint16 x2 = to_pixel(screen_x(end.x, world));
    const Sint16 y2 = to_pixel(screen_y(end.y, world));
    if (alias)
        aalineColor(surface, x1, y1, x2, y2, color.rgba32);
    else
        lineColor(surface, x1, y1, x2, y2, color.rgba32);
}
