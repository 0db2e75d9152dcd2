// Points and lines of the game's own primitives, byte for byte SDL_gfx's:
// the Cohen-Sutherland clip, the plain walks and the anti-aliased line.

#include "prim-surface.h"

#include <cstdlib>
#include <utility>

namespace {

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
