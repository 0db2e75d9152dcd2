// The drawing primitives on SDL_gfx. Coordinates are computed in single precision
// and truncated toward zero into the library's 16-bit screen coordinates; the
// library clips.

#include "draw.h"

#include <SDL/SDL.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <SDL/SDL_gfxPrimitives_font.h>

#include "level.h"

SDL_Surface* DISPLAY = nullptr;

const Color Color::WHITE(0xFFFFFFFFu);
const Color Color::BLACK(0x000000FFu);
const Color Color::RED(0xFF0000FFu);
const Color Color::GREEN(0x00FF00FFu);
const Color Color::BLUE(0x0000FFFFu);

static Sint16 to_pixel(float v)
{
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

// stringColor blits a cached per-pixel-alpha surface for every glyph, which
// costs as much as clearing the screen for the heads-up texts alone. Where the
// glyphs fall on black, as the texts do on the freshly cleared screen, an opaque
// colour on the 32-bit surface leaves exactly its own value in each set pixel,
// so those are written directly. Anywhere else the library draws, since its
// blend over other colours has quirks of its own.
template <typename Visit>
static void for_each_glyph_pixel(SDL_Surface* surface, int x, int y, const std::string& text, Visit visit)
{
    const SDL_Rect& clip = surface->clip_rect;
    const int left = clip.x, top = clip.y, right = clip.x + clip.w, bottom = clip.y + clip.h;
    for (size_t i = 0; i < text.size(); ++i, x += FONT_SIZE_X) {
        if (x + FONT_SIZE_X <= left || x >= right || y + FONT_SIZE_Y <= top || y >= bottom)
            continue;
        const unsigned char* rows = gfxPrimitivesFontdata + static_cast<unsigned char>(text[i]) * FONT_SIZE_Y;
        // Columns of the glyph that lie inside the clip rectangle.
        unsigned inside = 0xFF;
        if (x < left)
            inside &= 0xFFu >> (left - x);
        if (x + FONT_SIZE_X > right)
            inside &= (0xFFu << (x + FONT_SIZE_X - right)) & 0xFF;
        for (int row = 0; row < FONT_SIZE_Y; ++row) {
            const int py = y + row;
            unsigned bits = rows[row] & inside;
            if (py < top || py >= bottom || bits == 0)
                continue;
            Uint32* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + py * surface->pitch);
            for (int column = 0; bits != 0; ++column, bits = (bits << 1) & 0xFF) {
                if ((bits & 0x80) && !visit(line[x + column]))
                    return;
            }
        }
    }
}

static bool glyphs_on_black(SDL_Surface* surface, int x, int y, const std::string& text, uint32_t rgba)
{
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || f->Rmask != 0x00FF0000 || f->Gmask != 0x0000FF00 ||
        f->Bmask != 0x000000FF || f->Amask != 0 || (rgba & 0xFF) != 0xFF)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return false;
    bool black = true;
    for_each_glyph_pixel(surface, x, y, text, [&](Uint32& pixel) { return black = pixel == 0; });
    if (black) {
        const Uint32 value = rgba >> 8;
        for_each_glyph_pixel(surface, x, y, text, [&](Uint32& pixel) { pixel = value; return true; });
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return black;
}

void draw_text(const std::string& text, const vec_t& pos, const Color& color, bool world,
               bool center_x, bool center_y)
{
    if (text.empty())
        return;
    const float n = static_cast<float>(text.size());
    const float dx = center_x ? -(n * FONT_SIZE_X) / 2 : 0.0f;
    const float dy = center_y ? static_cast<float>(-FONT_SIZE_Y / 2) : 0.0f;
    const float x = screen_x(pos.x, world) + dx;
    const float y = screen_y(pos.y, world) + dy;
    SDL_Surface* surface = DISPLAY;
    if (!glyphs_on_black(surface, to_pixel(x), to_pixel(y), text, color.rgba32))
        stringColor(surface, to_pixel(x), to_pixel(y), text.c_str(), color.rgba32);
}

void draw_point(const vec_t& position, const Color& color, bool world)
{
    pixelColor(DISPLAY, to_pixel(screen_x(position.x, world)),
               to_pixel(screen_y(position.y, world)), color.rgba32);
}

void draw_circle(const vec_t& center, float radius, const Color& color, bool alias, bool world,
                 bool fill)
{
    SDL_Surface* surface = DISPLAY;
    const Sint16 x = to_pixel(screen_x(center.x, world));
    const Sint16 y = to_pixel(screen_y(center.y, world));
    const Sint16 r = to_pixel(radius);
    if (fill)
        filledCircleColor(surface, x, y, r, color.rgba32);
    else if (alias)
        aacircleColor(surface, x, y, r, color.rgba32);
    else
        circleColor(surface, x, y, r, color.rgba32);
}

void draw_line(const vec_t& begin, const vec_t& end, const Color& color, bool alias, bool world)
{
    SDL_Surface* surface = DISPLAY;
    const Sint16 x1 = to_pixel(screen_x(begin.x, world));
    const Sint16 y1 = to_pixel(screen_y(begin.y, world));
    const Sint16 x2 = to_pixel(screen_x(end.x, world));
    const Sint16 y2 = to_pixel(screen_y(end.y, world));
    if (alias)
        aalineColor(surface, x1, y1, x2, y2, color.rgba32);
    else
        lineColor(surface, x1, y1, x2, y2, color.rgba32);
}
