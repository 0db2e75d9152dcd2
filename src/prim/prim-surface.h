#pragma once
// What the drawer's files share, and no other room includes: the surface as
// SDL_gfx 2.0.25 draws on the game's 32-bit surface, its colours, the plain and
// blended stores, spans and locking. The library's 16-bit and 32-bit
// wrap-around is kept on purpose and computed in unsigned types; its
// single-precision steps stay single precision.

#include <cstddef>
#include <utility>

#include "prim.h"

// Private to each file that includes it.
namespace {

// The surface as drawn on: where the pixels are and the clip rectangle as the
// library reads it (right and bottom inclusive, wrapped to 16 bits).
struct Target {
    Uint8* pixels;
    int pitch;
    int left, top, right, bottom;
    bool empty;
};

// A colour mapped for the surface: the stored pixel (top byte 0) and its alpha.
struct Ink {
    Uint32 pixel;
    Uint32 a;
};

inline Sint16 w16(int v)
{
    return static_cast<Sint16>(static_cast<Uint16>(static_cast<unsigned>(v)));
}

inline Sint32 w32(Uint32 v)
{
    return static_cast<Sint32>(v);
}

inline bool drawable(const SDL_Surface* surface)
{
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x000000FFu && f->Amask == 0;
}

inline Target target_of(SDL_Surface* surface)
{
    const SDL_Rect& clip = surface->clip_rect;
    Target t;
    t.pixels = static_cast<Uint8*>(surface->pixels);
    t.pitch = surface->pitch;
    t.left = clip.x;
    t.top = clip.y;
    t.right = w16(clip.x + clip.w - 1);
    t.bottom = w16(clip.y + clip.h - 1);
    t.empty = clip.w == 0 || clip.h == 0;
    return t;
}

inline Ink ink_of(Uint32 rgba)
{
    Ink ink;
    ink.pixel = rgba >> 8;
    ink.a = rgba & 0xFF;
    return ink;
}

inline Uint32& pixel_at(const Target& t, int x, int y)
{
    return *reinterpret_cast<Uint32*>(t.pixels + static_cast<ptrdiff_t>(y) * t.pitch +
                                      static_cast<ptrdiff_t>(x) * 4);
}

// Each channel becomes d + floor((s - d) * a / 256), which is
// floor((d * (256 - a) + s * a) / 256): at most 16 bits a channel, so red and
// blue go in one multiply. The top byte comes out 0, as the library leaves it.
inline Uint32 blend(Uint32 d, Uint32 s, Uint32 a)
{
    const Uint32 na = 256 - a;
    const Uint32 rb = (((d & 0xFF00FFu) * na + (s & 0xFF00FFu) * a) >> 8) & 0xFF00FFu;
    const Uint32 g = (((d & 0xFF00u) * na + (s & 0xFF00u) * a) >> 8) & 0xFF00u;
    return rb | g;
}

// The library rewrites the whole pixel, so the top byte is cleared even at alpha 0.
inline void store(Uint32& p, const Ink& ink, Uint32 a)
{
    p = a == 255 ? ink.pixel : blend(p, ink.pixel, a);
}

inline bool inside(const Target& t, int x, int y)
{
    return x >= t.left && x <= t.right && y >= t.top && y <= t.bottom;
}

inline void put(const Target& t, int x, int y, const Ink& ink, Uint32 a)
{
    if (inside(t, x, y))
        store(pixel_at(t, x, y), ink, a);
}

// A weighted pixel: never a plain store, since (a * 255) >> 8 stays below 255.
inline void put_weighted(const Target& t, int x, int y, const Ink& ink, Uint32 weight)
{
    put(t, w16(x), w16(y), ink, (ink.a * weight) >> 8);
}

inline void hline(const Target& t, Sint16 x1, Sint16 x2, Sint16 y, const Ink& ink)
{
    if (t.empty)
        return;
    int a = x1, b = x2;
    if (a > b)
        std::swap(a, b);
    if (b < t.left || a > t.right || y < t.top || y > t.bottom)
        return;
    if (a < t.left)
        a = t.left;
    if (b > t.right)
        b = t.right;
    Uint32* p = &pixel_at(t, a, y);
    Uint32* const end = p + (b - a) + 1;
    if (ink.a == 255) {
        for (; p != end; ++p)
            *p = ink.pixel;
    } else {
        for (; p != end; ++p)
            *p = blend(*p, ink.pixel, ink.a);
    }
}

inline void vline(const Target& t, Sint16 x, Sint16 y1, Sint16 y2, const Ink& ink)
{
    if (t.empty)
        return;
    int a = y1, b = y2;
    if (a > b)
        std::swap(a, b);
    if (x < t.left || x > t.right || b < t.top || a > t.bottom)
        return;
    if (a < t.top)
        a = t.top;
    if (b > t.bottom)
        b = t.bottom;
    for (int y = a; y <= b; ++y)
        store(pixel_at(t, x, y), ink, ink.a);
}

// Locks the surface for the scope when it needs it, as the library does.
struct Lock {
    SDL_Surface* surface;
    bool failed;
    explicit Lock(SDL_Surface* s) : surface(SDL_MUSTLOCK(s) ? s : nullptr), failed(false)
    {
        if (surface != nullptr && SDL_LockSurface(surface) < 0) {
            failed = true;
            surface = nullptr;
        }
    }
    ~Lock()
    {
        if (surface != nullptr)
            SDL_UnlockSurface(surface);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

} // namespace
