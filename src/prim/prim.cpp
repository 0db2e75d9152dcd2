// The game's own primitives, byte for byte what SDL_gfx 2.0.25 draws on the
// game's 32-bit surface, so that a build without that library shows the same
// picture. The library's 16-bit and 32-bit wrap-around is kept on purpose and
// computed in unsigned types; its single-precision steps stay single precision.

#include "prim.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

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

Sint16 w16(int v)
{
    return static_cast<Sint16>(static_cast<Uint16>(static_cast<unsigned>(v)));
}

Sint32 w32(Uint32 v)
{
    return static_cast<Sint32>(v);
}

bool drawable(const SDL_Surface* surface)
{
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x000000FFu && f->Amask == 0;
}

Target target_of(SDL_Surface* surface)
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

Ink ink_of(Uint32 rgba)
{
    Ink ink;
    ink.pixel = rgba >> 8;
    ink.a = rgba & 0xFF;
    return ink;
}

Uint32& pixel_at(const Target& t, int x, int y)
{
    return *reinterpret_cast<Uint32*>(t.pixels + static_cast<ptrdiff_t>(y) * t.pitch +
                                      static_cast<ptrdiff_t>(x) * 4);
}

// Each channel becomes d + floor((s - d) * a / 256), which is
// floor((d * (256 - a) + s * a) / 256): at most 16 bits a channel, so red and
// blue go in one multiply. The top byte comes out 0, as the library leaves it.
Uint32 blend(Uint32 d, Uint32 s, Uint32 a)
{
    const Uint32 na = 256 - a;
    const Uint32 rb = (((d & 0xFF00FFu) * na + (s & 0xFF00FFu) * a) >> 8) & 0xFF00FFu;
    const Uint32 g = (((d & 0xFF00u) * na + (s & 0xFF00u) * a) >> 8) & 0xFF00u;
    return rb | g;
}

// The library rewrites the whole pixel, so the top byte is cleared even at alpha 0.
void store(Uint32& p, const Ink& ink, Uint32 a)
{
    p = a == 255 ? ink.pixel : blend(p, ink.pixel, a);
}

bool inside(const Target& t, int x, int y)
{
    return x >= t.left && x <= t.right && y >= t.top && y <= t.bottom;
}

void put(const Target& t, int x, int y, const Ink& ink, Uint32 a)
{
    if (inside(t, x, y))
        store(pixel_at(t, x, y), ink, a);
}

// A weighted pixel: never a plain store, since (a * 255) >> 8 stays below 255.
void put_weighted(const Target& t, int x, int y, const Ink& ink, Uint32 weight)
{
    put(t, w16(x), w16(y), ink, (ink.a * weight) >> 8);
}

void hline(const Target& t, Sint16 x1, Sint16 x2, Sint16 y, const Ink& ink)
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

void vline(const Target& t, Sint16 x, Sint16 y1, Sint16 y2, const Ink& ink)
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

int outcode(const Target& t, int x, int y)
{
    int code = 0;
    if (x < t.left)
        code |= 1;
    else if (x > t.right)
        code |= 2;
    if (y < t.top)
        code |= 8;
    else if (y > t.bottom)
        code |= 4;
    return code;
}

// Cohen-Sutherland as the library does it: the end points are changed in place
// and the swap that puts the outside point first is kept, which decides the
// drawing direction of the clipped line. One float operation per step.
bool clip_line(const Target& t, Sint16& x1, Sint16& y1, Sint16& x2, Sint16& y2)
{
    for (;;) {
        int c1 = outcode(t, x1, y1);
        int c2 = outcode(t, x2, y2);
        if ((c1 | c2) == 0)
            return true;
        if ((c1 & c2) != 0)
            return false;
        if (c1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(c1, c2);
        }
        const float m = x1 != x2 ? static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1) : 1.0f;
        if (c1 & 1) {
            y1 = w16(y1 + static_cast<int>(static_cast<float>(t.left - x1) * m));
            x1 = static_cast<Sint16>(t.left);
        } else if (c1 & 2) {
            y1 = w16(y1 + static_cast<int>(static_cast<float>(t.right - x1) * m));
            x1 = static_cast<Sint16>(t.right);
        } else if (c1 & 4) {
            if (x1 != x2)
                x1 = w16(x1 + static_cast<int>(static_cast<float>(t.bottom - y1) / m));
            y1 = static_cast<Sint16>(t.bottom);
        } else {
            if (x1 != x2)
                x1 = w16(x1 + static_cast<int>(static_cast<float>(t.top - y1) / m));
            y1 = static_cast<Sint16>(t.top);
        }
    }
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

// The line after clipping, from (x1, y1) to (x2, y2).
void clipped_line(const Target& t, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, const Ink& ink)
{
    if (x1 == x2) {
        if (y1 == y2)
            put(t, x1, y1, ink, ink.a);
        else
            vline(t, x1, y1, y2, ink);
        return;
    }
    if (y1 == y2) {
        hline(t, x1, x2, y1, ink);
        return;
    }
    const int dx = x2 - x1, dy = y2 - y1;
    const int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    const int adx = std::abs(dx), ady = std::abs(dy);
    if (ink.a == 255) {
        // A counting walk; every pixel lies inside the clipped box.
        int major = adx + 1, minor = ady + 1;
        ptrdiff_t major_step = sx * 4, minor_step = static_cast<ptrdiff_t>(sy) * t.pitch;
        if (major < minor) {
            std::swap(major, minor);
            std::swap(major_step, minor_step);
        }
        Uint8* p = reinterpret_cast<Uint8*>(&pixel_at(t, x1, y1));
        for (int k = 0, e = 0; k < major; ++k, p += major_step) {
            *reinterpret_cast<Uint32*>(p) = ink.pixel;
            e += minor;
            if (e >= major) {
                e -= major;
                p += minor_step;
            }
        }
        return;
    }
    // Translucent: a midpoint walk whose tie rule depends on the direction.
    const int ax = 2 * adx, ay = 2 * ady;
    int x = x1, y = y1;
    if (ax > ay) {
        int e = ay - adx;
        while (x != x2) {
            put(t, x, y, ink, ink.a);
            if (e > 0 || (e == 0 && sx == 1)) {
                y += sy;
                e -= ax;
            }
            x += sx;
            e += ay;
        }
    } else {
        int e = ax - ady;
        while (y != y2) {
            put(t, x, y, ink, ink.a);
            if (e > 0 || (e == 0 && sy == 1)) {
                x += sx;
                e -= ay;
            }
            y += sy;
            e += ax;
        }
    }
    put(t, x, y, ink, ink.a);
}

// The wrapped bounding-box test of the circles: a box that wraps may vanish.
bool circle_box_visible(const Target& t, Sint16 x, Sint16 y, Sint16 r)
{
    return !(w16(x + r) < t.left || w16(x - r) > t.right || w16(y + r) < t.top ||
             w16(y - r) > t.bottom);
}

// Float to int32 the way x86 truncates: out of range gives INT32_MIN.
Sint32 truncate_float(float f)
{
    if (!(f > -2147483904.0f && f < 2147483648.0f))
        return INT32_MIN;
    return static_cast<Sint32>(f);
}

// The anti-aliasing weight of the circle: |d| / |e| clamped to 1, in single precision.
int circle_weight(Sint32 d, Sint32 e)
{
    float cp = 1.0f;
    if (e != 0) {
        // abs of INT32_MIN stays negative, as in the library.
        const Uint32 ud = static_cast<Uint32>(d), ue = static_cast<Uint32>(e);
        const Sint32 ad = d < 0 ? w32(0u - ud) : d;
        const Sint32 ae = e < 0 ? w32(0u - ue) : e;
        cp = static_cast<float>(ad) / static_cast<float>(ae);
        if (cp > 1.0f)
            cp = 1.0f;
    }
    return static_cast<int>(static_cast<Uint32>(truncate_float(cp * 255.0f)) & 0xFF);
}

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

int prim_pixel(SDL_Surface* surface, Sint16 x, Sint16 y, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    Lock lock(surface);
    if (lock.failed)
        return -1;
    const Ink ink = ink_of(rgba);
    put(target_of(surface), x, y, ink, ink.a);
    return 0;
}

int prim_line(SDL_Surface* surface, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    Lock lock(surface);
    if (lock.failed)
        return -1;
    const Target t = target_of(surface);
    if (clip_line(t, x1, y1, x2, y2))
        clipped_line(t, x1, y1, x2, y2, ink_of(rgba));
    return 0;
}

int prim_aaline(SDL_Surface* surface, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    Lock lock(surface);
    if (lock.failed)
        return -1;
    const Target t = target_of(surface);
    const Ink ink = ink_of(rgba);
    if (t.empty || !clip_line(t, x1, y1, x2, y2))
        return 0;
    // Walk top to bottom; the end points keep the clipper's order.
    int x0 = x1, y0 = y1, xe = x2, ye = y2;
    if (y0 > ye) {
        std::swap(x0, xe);
        std::swap(y0, ye);
    }
    const int dx = xe - x0, dy = ye - y0;
    if (dx == 0) {
        vline(t, x1, y1, y2, ink);
        return 0;
    }
    if (dy == 0) {
        hline(t, x1, x2, y1, ink);
        return 0;
    }
    // Only this diagonal goes to the plain line; the other one is anti-aliased.
    if (dx == dy) {
        clipped_line(t, x1, y1, x2, y2, ink);
        return 0;
    }
    const int xdir = dx >= 0 ? 1 : -1;
    const int adx = std::abs(dx);
    put(t, x1, y1, ink, ink.a);
    Uint32 acc = 0;
    int x = x0, y = y0;
    if (dy > adx) {
        const Uint32 step = static_cast<Uint32>(w32(static_cast<Uint32>(adx) << 16) / dy) << 16;
        for (int k = 1; k < dy; ++k) {
            const Uint32 old = acc;
            acc += step;
            if (acc <= old)
                x += xdir;
            ++y;
            const int w = static_cast<int>(acc >> 24);
            put_weighted(t, x, y, ink, 255 - w);
            put_weighted(t, x + xdir, y, ink, w);
        }
    } else {
        // With adx == dy the step wraps to 0 and y advances every pixel.
        const Uint32 step = static_cast<Uint32>(w32(static_cast<Uint32>(dy) << 16) / adx) << 16;
        for (int k = 1; k < adx; ++k) {
            const Uint32 old = acc;
            acc += step;
            if (acc <= old)
                ++y;
            x += xdir;
            const int w = static_cast<int>(acc >> 24);
            put_weighted(t, x, y, ink, 255 - w);
            put_weighted(t, x, y + 1, ink, w);
        }
    }
    put(t, x2, y2, ink, ink.a);
    return 0;
}

int prim_circle(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    Lock lock(surface);
    if (lock.failed)
        return -1;
    const Target t = target_of(surface);
    const Ink ink = ink_of(rgba);
    if (t.empty)
        return 0;
    if (r < 0)
        return -1;
    if (r == 0) {
        put(t, x, y, ink, ink.a);
        return 0;
    }
    if (!circle_box_visible(t, x, y, r))
        return 0;
    // 16-bit on purpose: huge radii degenerate the way the library's do.
    Sint16 cx = 0, cy = r, f = w16(1 - r), de = 3, dse = w16(5 - 2 * r);
    do {
        if (cx > 0) {
            put(t, w16(x - cx), w16(y + cy), ink, ink.a);
            put(t, w16(x + cx), w16(y + cy), ink, ink.a);
            put(t, w16(x - cx), w16(y - cy), ink, ink.a);
            put(t, w16(x + cx), w16(y - cy), ink, ink.a);
            if (cx != cy) {
                put(t, w16(x - cy), w16(y + cx), ink, ink.a);
                put(t, w16(x + cy), w16(y + cx), ink, ink.a);
                put(t, w16(x - cy), w16(y - cx), ink, ink.a);
                put(t, w16(x + cy), w16(y - cx), ink, ink.a);
            }
        } else {
            put(t, x, w16(y - cy), ink, ink.a);
            put(t, x, w16(y + cy), ink, ink.a);
            put(t, w16(x - cy), y, ink, ink.a);
            put(t, w16(x + cy), y, ink, ink.a);
        }
        if (f < 0) {
            f = w16(f + de);
            de = w16(de + 2);
            dse = w16(dse + 2);
        } else {
            f = w16(f + dse);
            de = w16(de + 2);
            dse = w16(dse + 4);
            cy = w16(cy - 1);
        }
        cx = w16(cx + 1);
    } while (cx <= cy);
    return 0;
}

int prim_filled_circle(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    Lock lock(surface);
    if (lock.failed)
        return -1;
    const Target t = target_of(surface);
    const Ink ink = ink_of(rgba);
    if (t.empty)
        return 0;
    if (r < 0)
        return -1;
    if (r == 0) {
        put(t, x, y, ink, ink.a);
        return 0;
    }
    if (!circle_box_visible(t, x, y, r))
        return 0;
    Sint16 cx = 0, cy = r, f = w16(1 - r), de = 3, dse = w16(5 - 2 * r);
    Sint16 ocx = -1, ocy = -1;
    do {
        if (cy != ocy) {
            if (cy > 0) {
                hline(t, w16(x - cx), w16(x + cx), w16(y + cy), ink);
                hline(t, w16(x - cx), w16(x + cx), w16(y - cy), ink);
            } else {
                hline(t, w16(x - cx), w16(x + cx), y, ink);
            }
            ocy = cy;
        }
        if (cx != ocx) {
            if (cx != cy) {
                if (cx > 0) {
                    hline(t, w16(x - cy), w16(x + cy), w16(y - cx), ink);
                    hline(t, w16(x - cy), w16(x + cy), w16(y + cx), ink);
                } else {
                    hline(t, w16(x - cy), w16(x + cy), y, ink);
                }
            }
            ocx = cx;
        }
        if (f < 0) {
            f = w16(f + de);
            de = w16(de + 2);
            dse = w16(dse + 2);
        } else {
            f = w16(f + dse);
            de = w16(de + 2);
            dse = w16(dse + 4);
            cy = w16(cy - 1);
        }
        cx = w16(cx + 1);
    } while (cx <= cy);
    return 0;
}

int prim_aacircle(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    Lock lock(surface);
    if (lock.failed)
        return -1;
    const Target tg = target_of(surface);
    const Ink ink = ink_of(rgba);
    if (tg.empty)
        return 0;
    if (r < 0)
        return -1;
    if (r == 0) {
        vline(tg, x, y, y, ink);
        return 0;
    }
    if (!circle_box_visible(tg, x, y, r))
        return 0;
    // d, s, t wrap at 32 bits for radii above about 1000: kept unsigned, and
    // compared in the form the library's compiled code compares them.
    const Sint32 a2 = r * r;
    const Uint32 ua2 = static_cast<Uint32>(a2);
    const Uint32 ds = 2 * ua2;
    const Sint16 xc2 = w16(2 * x), yc2 = w16(2 * y);
    const double sab = std::sqrt(static_cast<double>(2 * static_cast<Sint64>(a2)));
    const Sint16 od = w16(static_cast<int>(std::lrint(sab * 0.01)) + 1);
    const int dxt = w16(static_cast<int>(std::lrint(a2 / sab))) + od;
    Uint32 t = 0, s = 0u - 2u * ua2 * static_cast<Uint32>(r), d = 0;
    Sint16 xp = x, yp = w16(y - r), xs, ys;

    put(tg, xp, yp, ink, ink.a);
    put(tg, w16(xc2 - xp), yp, ink, ink.a);
    put(tg, xp, w16(yc2 - yp), ink, ink.a);
    put(tg, w16(xc2 - xp), w16(yc2 - yp), ink, ink.a);

    for (int i = 1; i <= dxt; ++i) {
        xp = w16(xp - 1);
        d += t - ua2;
        if (w32(d) >= 0) {
            ys = w16(yp - 1);
        } else if (w32(d - s) > a2) {
            if (w32(2 * d - s) >= a2) {
                ys = w16(yp + 1);
            } else {
                ys = yp;
                yp = w16(yp + 1);
                d -= s + ua2;
                s += ds;
            }
        } else {
            yp = w16(yp + 1);
            ys = w16(yp + 1);
            d -= s + ua2;
            s += ds;
        }
        t -= ds;
        const int wt = circle_weight(w32(d), w32(s));
        const int iw = (255 - wt) & 0xFF;
        const Sint16 xx = w16(xc2 - xp);
        put_weighted(tg, xp, yp, ink, iw);
        put_weighted(tg, xx, yp, ink, iw);
        put_weighted(tg, xp, ys, ink, wt);
        put_weighted(tg, xx, ys, ink, wt);
        Sint16 yy = w16(yc2 - yp);
        put_weighted(tg, xp, yy, ink, iw);
        put_weighted(tg, xx, yy, ink, iw);
        yy = w16(yc2 - ys);
        put_weighted(tg, xp, yy, ink, wt);
        put_weighted(tg, xx, yy, ink, wt);
    }

    const Sint16 dyt = w16(w16(static_cast<int>(std::lrint(a2 / sab))) + od);
    for (int i = 1; i <= dyt; ++i) {
        yp = w16(yp + 1);
        d -= s + ua2;
        if (w32(d) <= 0) {
            xs = w16(xp + 1);
        } else if (w32(d + t) < a2) {
            if (w32(2 * d + t) <= a2) {
                xs = w16(xp - 1);
            } else {
                xs = xp;
                xp = w16(xp - 1);
                d += t - ua2;
                t -= ds;
            }
        } else {
            xp = w16(xp - 1);
            xs = w16(xp - 1);
            d += t - ua2;
            t -= ds;
        }
        s += ds;
        const int wt = circle_weight(w32(d), w32(t));
        const int iw = (255 - wt) & 0xFF;
        Sint16 xx = w16(xc2 - xp);
        const Sint16 yy = w16(yc2 - yp);
        put_weighted(tg, xp, yp, ink, iw);
        put_weighted(tg, xx, yp, ink, iw);
        put_weighted(tg, xp, yy, ink, iw);
        put_weighted(tg, xx, yy, ink, iw);
        xx = w16(xc2 - xs);
        put_weighted(tg, xs, yp, ink, wt);
        put_weighted(tg, xx, yp, ink, wt);
        put_weighted(tg, xs, yy, ink, wt);
        put_weighted(tg, xx, yy, ink, wt);
    }
    return 0;
}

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

static Uint32 framerate_ticks()
{
    // Zero marks a manager never started, so the clock never reads zero.
    const Uint32 ticks = SDL_GetTicks();
    return ticks == 0 ? 1 : ticks;
}

void prim_framerate_init(PrimFramerate& manager)
{
    manager.framecount = 0;
    manager.rate = 30;
    manager.rateticks = 1000.0f / 30.0f;
    manager.baseticks = framerate_ticks();
    manager.lastticks = manager.baseticks;
}

int prim_framerate_set(PrimFramerate& manager, Uint32 rate)
{
    if (rate < 1 || rate > 200)
        return -1;
    manager.framecount = 0;
    manager.rate = rate;
    manager.rateticks = 1000.0f / static_cast<float>(rate);
    return 0;
}

PrimFrameWait prim_framerate_next(PrimFramerate& manager, Uint32 now)
{
    PrimFrameWait wait;
    ++manager.framecount;
    wait.passed = now - manager.lastticks;
    manager.lastticks = now;
    const Uint32 due =
        manager.baseticks + static_cast<Uint32>(static_cast<float>(manager.framecount) * manager.rateticks);
    if (now <= due) {
        wait.sleep = due - now;
    } else {
        manager.framecount = 0;
        manager.baseticks = now;
    }
    return wait;
}

Uint32 prim_framerate_delay(PrimFramerate& manager)
{
    if (manager.baseticks == 0)
        prim_framerate_init(manager);
    const PrimFrameWait wait = prim_framerate_next(manager, framerate_ticks());
    if (wait.sleep > 0)
        SDL_Delay(wait.sleep);
    return wait.passed;
}
