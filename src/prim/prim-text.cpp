// Text of the game's own primitives: the 8 x 8 glyphs blended the way SDL's
// per-pixel-alpha blit does it, as SDL_gfx draws them.

#include "prim-surface.h"

namespace {

// The blend of SDL's per-pixel-alpha blit, d + floor(((s - d) * a + 255) / 256)
// a channel: it rounds up where SDL_gfx rounds down. As in blend() that is
// floor((d * (256 - a) + s * a + 255) / 256), still 16 bits a channel. A
// negative blue sum before the shift carries into the top byte.
void store_glyph_pixel(Uint32& p, const Ink& ink)
{
    const Uint32 d = p, s = ink.pixel, a = ink.a, na = 256 - a;
    const Uint32 rb = (((d & 0xFF00FFu) * na + (s & 0xFF00FFu) * a + 0xFF00FFu) >> 8) & 0xFF00FFu;
    const Uint32 g = (((d & 0xFF00u) * na + (s & 0xFF00u) * a + 0xFF00u) >> 8) & 0xFF00u;
    const bool carry = (s & 0xFF) < (d & 0xFF) &&
                       ((d & 0xFF) - (s & 0xFF)) * a > 255;
    p = (carry ? 0x01000000u : 0u) | rb | g;
}

int draw_character(SDL_Surface* surface, Sint16 x, Sint16 y, unsigned char c, const Ink& ink)
{
    const Target t = target_of(surface);
    if (t.empty || w16(x + 8) < t.left || x > t.right || w16(y + 8) < t.top || y > t.bottom)
        return 0;
    // SDL's blit refuses a locked surface; this draws on one all the same, so a
    // caller may keep the surface locked for a whole frame.
    if (ink.a == 0)
        return 0;
    // The library's blit clips the square with plain integers (no wrap here);
    // the clip rectangle always lies within the surface.
    const int clip_right = t.left + surface->clip_rect.w, clip_bottom = t.top + surface->clip_rect.h;
    const int x0 = x > t.left ? x : t.left, x1 = x + 8 < clip_right ? x + 8 : clip_right;
    const int y0 = y > t.top ? y : t.top, y1 = y + 8 < clip_bottom ? y + 8 : clip_bottom;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return -1;
    const Target locked = target_of(surface);
    const unsigned char* rows = PRIM_FONT + c * 8;
    for (int py = y0; py < y1; ++py) {
        const unsigned bits = rows[py - y];
        for (int px = x0; px < x1; ++px) {
            if (bits & (0x80u >> (px - x)))
                store_glyph_pixel(pixel_at(locked, px, py), ink);
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return 0;
}

} // namespace

int prim_character(SDL_Surface* surface, Sint16 x, Sint16 y, char c, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    return draw_character(surface, x, y, static_cast<unsigned char>(c), ink_of(rgba));
}

int prim_string(SDL_Surface* surface, Sint16 x, Sint16 y, const char* s, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    const Ink ink = ink_of(rgba);
    for (Sint16 cx = x; *s != '\0'; ++s, cx = w16(cx + 8)) {
        const int result = draw_character(surface, cx, y, static_cast<unsigned char>(*s), ink);
        if (result != 0)
            return result;
    }
    return 0;
}
