// Circles of the game's own primitives, byte for byte SDL_gfx's: the outline,
// the filled spans and the anti-aliased outline with its wrapping arithmetic.

#include "prim-surface.h"

#include <cmath>
#include <cstdint>

namespace {

// The wrapped bounding-box test of the circles: a box that wraps may vanish.
bool circle_box_visible(const Target& t, Sint16 x, Sint16 y, Sint16 r)
{
    // The right side of x = 32760 with r = 10 wraps to -32766, which falls short of a left edge at
    // 0, so that circle is dropped.
    return !(w16(x + r) < t.left || w16(x - r) > t.right || w16(y + r) < t.top ||
             w16(y - r) > t.bottom);
}

// Float to int32 the way x86 truncates: out of range gives INT32_MIN.
Sint32 truncate_float(float f)
{
    // Written as a negation so that NaN also gives INT32_MIN. The lower bound is the next float
    // below -2^31, so -2^31 itself still converts.
    if (!(f > -2147483904.0f && f < 2147483648.0f))
        return INT32_MIN;
    return static_cast<Sint32>(f);
}

// The anti-aliasing weight of the circle: |d| / |e| clamped to 1, in single precision.
int circle_weight(Sint32 d, Sint32 e)
{
    // A zero e leaves the full weight, 255, and avoids the division.
    float cp = 1.0f;
    if (e != 0) {
        // abs of INT32_MIN stays negative, as in the library.
        const Uint32 ud = static_cast<Uint32>(d), ue = static_cast<Uint32>(e);
        // Negated as unsigned, since negating INT32_MIN as a signed number is undefined.
        const Sint32 ad = d < 0 ? w32(0u - ud) : d;
        const Sint32 ae = e < 0 ? w32(0u - ue) : e;
        cp = static_cast<float>(ad) / static_cast<float>(ae);
        if (cp > 1.0f)
            cp = 1.0f;
    }
    // A ratio of 0.75 gives 191. A ratio of -1, possible when one operand is INT32_MIN, gives
    // -255, which the mask turns into 1.
    return static_cast<int>(static_cast<Uint32>(truncate_float(cp * 255.0f)) & 0xFF);
}

} // namespace

// Walks one eighth of the circle with integer midpoint steps and mirrors each point into the other
// seven.
int prim_circle(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 rgba)
{
    if (!drawable(surface))
        return -1;
    Lock lock(surface);
    if (lock.failed)
        return -1;
    const Target t = target_of(surface);
    const Ink ink = ink_of(rgba);
    // Tested before the radius, so an empty target returns 0 even for a negative r.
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
    // For r = 3 the walk visits (0, 3), (1, 3) and (2, 2), then stops because cx has passed cy.
    do {
        if (cx > 0) {
            put(t, w16(x - cx), w16(y + cy), ink, ink.a);
            put(t, w16(x + cx), w16(y + cy), ink, ink.a);
            put(t, w16(x - cx), w16(y - cy), ink, ink.a);
            put(t, w16(x + cx), w16(y - cy), ink, ink.a);
            // On the diagonal the swapped points are the same four pixels; drawing them again
            // would apply translucent ink twice.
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
        // Negative f means the midpoint is inside the circle, so cy stays; otherwise cy steps
        // inward. Short of wrapping, de is 2 * cx + 3 and dse is 2 * (cx - cy) + 5, so f needs no
        // multiplication.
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

// Follows the same walk as prim_circle, but joins mirrored points into horizontal spans and
// remembers the last cx and cy so that a row is not blended twice.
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
        // cy can stay the same for several steps, and its rows keep the width of the first one:
        // for r = 3 the rows at y - 3 and y + 3 are one pixel wide, although the outline also has
        // (1, 3).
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
            // On the diagonal these rows are the ones already drawn for cy.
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

// Draws two pixels per step, one on each side of the true edge, sharing the opacity by distance.
// The first loop steps x from the top towards the diagonal, the second steps y from there to the
// side, and both mirror into four quadrants.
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
    // Doubled centre: xc2 - xp mirrors a column, so x - 3 becomes x + 3.
    const Sint16 xc2 = w16(2 * x), yc2 = w16(2 * y);
    // sab is r times the square root of 2, so a2 / sab is the distance to the diagonal. For r = 10
    // that rounds to 7, and od = 1 makes 8 steps, letting the two arcs overlap.
    const double sab = std::sqrt(static_cast<double>(2 * static_cast<Sint64>(a2)));
    const Sint16 od = w16(static_cast<int>(std::lrint(sab * 0.01)) + 1);
    const int dxt = w16(static_cast<int>(std::lrint(a2 / sab))) + od;
    // Until they wrap, with dx and dy the offsets from the centre, d is a2 * (r^2 - dx^2 - dy^2),
    // positive inside the circle, while t is -2 * a2 * dx and s is -2 * a2 * dy.
    Uint32 t = 0, s = 0u - 2u * ua2 * static_cast<Uint32>(r), d = 0;
    Sint16 xp = x, yp = w16(y - r), xs, ys;

    put(tg, xp, yp, ink, ink.a);
    put(tg, w16(xc2 - xp), yp, ink, ink.a);
    put(tg, xp, w16(yc2 - yp), ink, ink.a);
    put(tg, w16(xc2 - xp), w16(yc2 - yp), ink, ink.a);

    for (int i = 1; i <= dxt; ++i) {
        xp = w16(xp - 1);
        d += t - ua2;
        // Already inside, so the partner pixel is the row outside.
        if (w32(d) >= 0) {
            ys = w16(yp - 1);
        } else if (w32(d - s) > a2) {
            // d - s - a2 is the error one row inward. If its sum with d is not negative, yp is the
            // nearer row and stays the main pixel; otherwise the two rows change roles and d and s
            // follow yp.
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
        // With r = 10 the first step has d = -100 and s = -2000, so the row inward gets 12 and yp
        // gets 243.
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
    // Carries on from the xp, yp, d, s and t that the first loop left, so the order of the loops
    // matters.
    for (int i = 1; i <= dyt; ++i) {
        yp = w16(yp + 1);
        d -= s + ua2;
        if (w32(d) <= 0) {
            xs = w16(xp + 1);
        } else if (w32(d + t) < a2) {
            // The same choice between columns: d + t - a2 is the error one column outward, and xp
            // moves there only if that is nearer.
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
        // The partner now lies beside the main pixel, so the divisor is t, the x gradient, instead
        // of s.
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
