// The differential harness of the game's own primitives against SDL_gfx.

#include "prim_diff.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "prim.h"

// Draws each random call twice, with SDL_gfx on one surface and with the game's own primitives on
// another, and compares the pixels after it. prim_diff_run drives the loop: it lays a background,
// takes a call from the generators, has both sides draw it and counts the differences. A single
// random stream feeds backgrounds and calls alike, so a kind, call count and seed repeat a run
// exactly, while adding or reordering a draw changes what follows. These names are indexed by
// PrimKind and must keep its order.
const char* const PRIM_KIND_NAMES[PRIM_KINDS] = {
    "pixel", "line", "aaline", "circle", "aacircle", "filled_circle", "string",
};

namespace {

// Portable across standard libraries, unlike the distributions.
int between(std::mt19937& rng, int lo, int hi)
{
    // Both ends are included, so hi must not be below lo: 0 to 99 takes the remainder by 100.
    return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
}

bool chance(std::mt19937& rng, int percent)
{
    return between(rng, 0, 99) < percent;
}

// Keeps the low 16 bits, so values out of range wrap instead of being clamped: 40000 becomes
// -25536.
Sint16 s16(int v)
{
    return static_cast<Sint16>(static_cast<Uint16>(static_cast<unsigned>(v)));
}

// Six draws in ten land on the screen or within 20 pixels of it, where clipping decides the most;
// the rest reach out to the ends of the 16-bit range.
int coordinate(std::mt19937& rng, int screen)
{
    // Holds the limits of the 16-bit range and the pixels on either side of the right and bottom
    // edges. The index drawn below runs from 0 to 10 and must follow the length of this list.
    static const int SPECIAL[] = {-32768, 32767, 0, -1, 1, 479, 480, 271, 272, -32767, 32766};
    switch (between(rng, 0, 9)) {
    case 0:
        return between(rng, -300, screen + 300);
    case 1:
        return between(rng, -3000, screen + 3000);
    case 2:
        return between(rng, -32768, 32767);
    case 3:
        return SPECIAL[between(rng, 0, 10)];
    default:
        return between(rng, -20, screen + 20);
    }
}

// The low byte is alpha. The serial picks the recipe in turn, so each recipe gets a quarter of the
// calls whatever the random stream does. In the third, serial 2 gives alpha 0, serial 6 gives 1
// and serial 1022 gives 255.
Uint32 colour(std::mt19937& rng, long serial)
{
    static const Uint32 GAME[] = {0xFFFFFFFFu, 0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu};
    switch (serial % 4) {
    case 0:
        return GAME[between(rng, 0, 3)];
    case 1:
        return rng() | 0xFFu;
    case 2: // every alpha within 1024 calls
        return (rng() & 0xFFFFFF00u) | static_cast<Uint32>((serial / 4) & 0xFF);
    default:
        return rng();
    }
}

// Of 100 draws about 85 take the whole screen, 13 a rectangle inside it and 2 an empty one.
SDL_Rect clip_rect(std::mt19937& rng)
{
    SDL_Rect r = {0, 0, 480, 272};
    const int pick = between(rng, 0, 99);
    if (pick < 85)
        return r;
    if (pick < 98) {
        r.x = s16(between(rng, 0, 470));
        r.y = s16(between(rng, 0, 262));
        // The width is limited by the left edge already drawn, so the rectangle stays on the
        // screen: from x 470 it is at most 10 wide.
        r.w = static_cast<Uint16>(between(rng, 1, 480 - r.x));
        r.h = static_cast<Uint16>(between(rng, 1, 272 - r.y));
        return r;
    }
    // Exactly one side is zero, so both ways of being empty come up.
    r.w = chance(rng, 50) ? 0 : 10;
    r.h = r.w == 0 ? 10 : 0;
    return r;
}

void random_line(std::mt19937& rng, PrimCall& c)
{
    c.x1 = s16(coordinate(rng, 480));
    c.y1 = s16(coordinate(rng, 272));
    // Used by the horizontal, vertical and diagonal cases only. Long ones may pass the 16-bit
    // range and wrap: from x 100 a length of 40000 ends at -25436.
    const int length = chance(rng, 70) ? between(rng, 1, 20) : between(rng, 21, 40000);
    switch (between(rng, 0, 7)) {
    case 0: // zero length
        c.x2 = c.x1;
        c.y2 = c.y1;
        break;
    case 1:
        c.x2 = s16(c.x1 + between(rng, -length, length));
        c.y2 = c.y1;
        break;
    case 2:
        c.x2 = c.x1;
        c.y2 = s16(c.y1 + between(rng, -length, length));
        break;
    case 3: { // either diagonal, either direction
        const int sx = chance(rng, 50) ? 1 : -1, sy = chance(rng, 50) ? 1 : -1;
        c.x2 = s16(c.x1 + sx * length);
        c.y2 = s16(c.y1 + sy * length);
        break;
    }
    case 4:
    case 5: // short, as the terrain's
        c.x2 = s16(c.x1 + between(rng, -20, 20));
        c.y2 = s16(c.y1 + between(rng, -20, 20));
        break;
    default:
        c.x2 = s16(coordinate(rng, 480));
        c.y2 = s16(coordinate(rng, 272));
        break;
    }
}

// The radius travels in x2. Three draws in eight give a small one of 0 to 20, and one in eight a
// zero or negative one.
void random_circle(std::mt19937& rng, PrimCall& c)
{
    c.x1 = s16(coordinate(rng, 480));
    c.y1 = s16(coordinate(rng, 272));
    switch (between(rng, 0, 7)) {
    case 0:
        c.x2 = s16(between(rng, -32768, 0));
        break;
    case 1:
        c.x2 = s16(between(rng, 21, 300));
        break;
    case 2:
        c.x2 = s16(between(rng, 301, 3000));
        break;
    case 3:
        c.x2 = s16(between(rng, 3001, 32767));
        break;
    case 4: { // the box wraps: x + r passes 32767 while x - r is on screen, or
              // x - r passes -32768 while x + r is
        const int r = between(rng, 16000, 32767 - 480);
        // The edge of the circle that stays near the screen. With r 20000 and near 100, a centre
        // at near + r is 20100, so the box runs from 100 to 40100, past the 16-bit limit.
        const int near = between(rng, -20, 499);
        const int centre = chance(rng, 50) ? near + r : near - r;
        c.x2 = s16(r);
        if (chance(rng, 50)) {
            c.x1 = s16(centre);
            c.y1 = s16(between(rng, 0, 271));
        } else {
            c.x1 = s16(between(rng, 0, 479));
            c.y1 = s16(centre);
        }
        break;
    }
    default:
        c.x2 = s16(between(rng, 0, 20));
        break;
    }
}

void random_string(std::mt19937& rng, PrimCall& c)
{
    // One string in ten starts close to the right limit, so that its 8-pixel steps can cross it:
    // from 32700 the tenth character would start at 32772.
    c.x1 = s16(chance(rng, 10) ? between(rng, 32700, 32767) : coordinate(rng, 480));
    c.y1 = s16(coordinate(rng, 272));
    // The codes start at 1 because longer texts are passed as C strings, which a zero would cut
    // short.
    const int n = between(rng, 1, 16);
    c.text.clear();
    for (int i = 0; i < n; ++i)
        c.text.push_back(static_cast<char>(between(rng, 1, 255)));
}

// Compares whole rows, including the top byte that belongs to no colour channel. Both surfaces
// must have the same size and pitch.
bool same(const SDL_Surface* a, const SDL_Surface* b)
{
    return std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h) == 0;
}

// Copies pixels only; the clip rectangle of the target stays as it was.
void copy(SDL_Surface* to, const SDL_Surface* from)
{
    std::memcpy(to->pixels, from->pixels, static_cast<size_t>(from->pitch) * from->h);
}

} // namespace

// The alpha mask is 0, so the top byte of a pixel is outside every channel. The caller frees the
// surface.
SDL_Surface* prim_diff_surface(int w, int h)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
}

void prim_diff_draw(SDL_Surface* s, const PrimCall& c, bool library)
{
    // The clip stays set on the surface after the call, so whoever paints the whole surface next
    // has to reset it.
    SDL_Rect clip = c.clip;
    SDL_SetClipRect(s, &clip);
    const Sint16 x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    switch (c.kind) {
    case PRIM_PIXEL:
        library ? pixelColor(s, x1, y1, c.rgba) : prim_pixel(s, x1, y1, c.rgba);
        break;
    case PRIM_LINE:
        library ? lineColor(s, x1, y1, x2, y2, c.rgba) : prim_line(s, x1, y1, x2, y2, c.rgba);
        break;
    case PRIM_AALINE:
        library ? aalineColor(s, x1, y1, x2, y2, c.rgba) : prim_aaline(s, x1, y1, x2, y2, c.rgba);
        break;
    case PRIM_CIRCLE:
        library ? circleColor(s, x1, y1, x2, c.rgba) : prim_circle(s, x1, y1, x2, c.rgba);
        break;
    // For the circle kinds x2 is the radius and y2 is unused.
    case PRIM_AACIRCLE:
        library ? aacircleColor(s, x1, y1, x2, c.rgba) : prim_aacircle(s, x1, y1, x2, c.rgba);
        break;
    case PRIM_FILLED_CIRCLE:
        library ? filledCircleColor(s, x1, y1, x2, c.rgba) : prim_filled_circle(s, x1, y1, x2, c.rgba);
        break;
    case PRIM_STRING:
        // One character goes through the single-glyph call, code 0 included.
        if (c.text.size() == 1) {
            library ? characterColor(s, x1, y1, c.text[0], c.rgba) : prim_character(s, x1, y1, c.text[0], c.rgba);
            break;
        }
        library ? stringColor(s, x1, y1, c.text.c_str(), c.rgba) : prim_string(s, x1, y1, c.text.c_str(), c.rgba);
        break;
    case PRIM_KINDS:
        break;
    }
}

// Prints all four numbers whatever the kind, so x2 and y2 mean something only for kinds that use
// them. Text is written as character codes, because many of them are not printable.
std::string prim_diff_describe(const PrimCall& c)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s(%d, %d, %d, %d) rgba %08x clip %d,%d %ux%u",
                  PRIM_KIND_NAMES[c.kind], c.x1, c.y1, c.x2, c.y2, static_cast<unsigned>(c.rgba),
                  c.clip.x, c.clip.y, c.clip.w, c.clip.h);
    std::string out = text;
    if (c.kind == PRIM_STRING) {
        out += " text";
        for (unsigned char ch : c.text) {
            std::snprintf(text, sizeof text, " %u", ch);
            out += text;
        }
    }
    return out;
}

void prim_diff_background(SDL_Surface* s, std::mt19937& rng, PrimBackground background)
{
    // A fill respects the clip left by the last drawn call, so without this reset parts of the old
    // picture would survive.
    SDL_SetClipRect(s, nullptr);
    SDL_FillRect(s, nullptr, 0);
    // Noise fills the top byte too, which shows whether a primitive preserves or overwrites it. A
    // background that is neither noise nor scene stays at zero.
    if (background == PRIM_NOISE) {
        for (int y = 0; y < s->h; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                row[x] = rng();
        }
    } else if (background == PRIM_SCENE) {
        for (int i = 0; i < 200; ++i) {
            // The same value goes into red, green and blue with full alpha: 128 gives 0x808080FF.
            const Uint32 grey = static_cast<Uint32>(between(rng, 64, 255));
            pixelColor(s, s16(between(rng, 0, s->w - 1)), s16(between(rng, 0, s->h - 1)),
                       grey << 24 | grey << 16 | grey << 8 | 0xFF);
        }
        for (int i = 0; i < 10; ++i)
            stringColor(s, s16(between(rng, -8, s->w)), s16(between(rng, -8, s->h)), "FUEL 0123 x5",
                        i % 2 ? 0xFFFFFFFFu : 0x00FF00FFu);
        for (int i = 0; i < 40; ++i) {
            const Sint16 x = s16(between(rng, 0, s->w - 1)), y = s16(between(rng, 0, s->h - 1));
            aalineColor(s, x, y, s16(x + between(rng, -30, 30)), s16(y + between(rng, -30, 30)), 0xFFFFFFFFu);
        }
    }
}

PrimCall prim_diff_random_call(std::mt19937& rng, PrimKind kind, long serial)
{
    PrimCall c;
    c.kind = kind;
    // Clip and colour are drawn before the shape, for every kind. Fields that a kind does not use
    // keep their initial values.
    c.clip = clip_rect(rng);
    c.rgba = colour(rng, serial);
    switch (kind) {
    case PRIM_PIXEL:
        c.x1 = s16(coordinate(rng, 480));
        c.y1 = s16(coordinate(rng, 272));
        break;
    case PRIM_LINE:
    case PRIM_AALINE:
        random_line(rng, c);
        break;
    case PRIM_CIRCLE:
    case PRIM_AACIRCLE:
    case PRIM_FILLED_CIRCLE:
        random_circle(rng, c);
        break;
    case PRIM_STRING:
        random_string(rng, c);
        break;
    case PRIM_KINDS:
        break;
    }
    return c;
}

PrimDiffCount prim_diff_run(PrimKind kind, long calls, unsigned seed)
{
    std::mt19937 rng(seed);
    SDL_Surface* a = prim_diff_surface(480, 272);
    SDL_Surface* b = prim_diff_surface(480, 272);
    SDL_Surface* before = prim_diff_surface(480, 272);
    std::vector<bool> alphas(256, false);
    PrimDiffCount count;
    for (long i = 0; i < calls; ++i) {
        // Between backgrounds the calls pile up on the same picture, so blending also meets pixels
        // left by earlier ones. Calls 0 to 255 use the first background, 256 to 511 the second,
        // and so on in rotation. Only a is painted; b gets a copy, so both sides start equal.
        if (i % 256 == 0) {
            prim_diff_background(a, rng, static_cast<PrimBackground>((i / 256) % PRIM_BACKGROUNDS));
            copy(b, a);
        }
        const PrimCall call = prim_diff_random_call(rng, kind, i);
        alphas[call.rgba & 0xFF] = true;
        // Kept to count the calls that altered the picture, since agreement on a call that draws
        // nothing shows little.
        copy(before, a);
        prim_diff_draw(a, call, true);
        prim_diff_draw(b, call, false);
        ++count.calls;
        if (!same(a, before))
            ++count.changing;
        if (!same(a, b)) {
            // Only the first differing call is described; later ones are just counted.
            if (count.differing++ == 0)
                count.first = prim_diff_describe(call);
            // Brings b back to the library's picture, so that one difference is not counted again
            // by each call after it.
            copy(b, a);
        }
    }
    // Counts the distinct alpha values used. The serial-driven recipe alone reaches all 256 within
    // 1024 calls.
    for (bool seen : alphas)
        count.alphas += seen ? 1 : 0;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    SDL_FreeSurface(before);
    return count;
}
