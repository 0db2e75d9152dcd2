// The game's own primitives against SDL_gfx: random calls of every kind, then
// tables sweeping short lines, radii and character codes across the clip edges,
// all drawn both ways on identical surfaces and compared byte for byte; the
// font table; the frame-rate manager.

#include <SDL/SDL_framerate.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <SDL/SDL_gfxPrimitives_font.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "prim.h"
#include "prim_diff.h"

namespace {

// Two surfaces that start alike; `check` draws a call on both and compares.
class Pair {
public:
    Pair(int w, int h) : a_(prim_diff_surface(w, h)), b_(prim_diff_surface(w, h)) {}
    ~Pair()
    {
        SDL_FreeSurface(a_);
        SDL_FreeSurface(b_);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    void background(std::mt19937& rng, PrimBackground kind)
    {
        prim_diff_background(a_, rng, kind);
        std::memcpy(b_->pixels, a_->pixels, bytes());
    }

    // True when both drew the same bytes; after a difference they are made alike.
    bool check(const PrimCall& call)
    {
        prim_diff_draw(a_, call, true);
        prim_diff_draw(b_, call, false);
        if (std::memcmp(a_->pixels, b_->pixels, bytes()) == 0)
            return true;
        std::memcpy(b_->pixels, a_->pixels, bytes());
        return false;
    }

    SDL_Rect full() const { return SDL_Rect{0, 0, static_cast<Uint16>(a_->w), static_cast<Uint16>(a_->h)}; }

private:
    size_t bytes() const { return static_cast<size_t>(a_->pitch) * a_->h; }
    SDL_Surface* a_;
    SDL_Surface* b_;
};

// Counts the differing calls and keeps the first few for the message.
struct Misses {
    int count = 0;
    std::string first;
    void add(const PrimCall& call)
    {
        if (count++ < 5)
            first += "\n  " + prim_diff_describe(call);
    }
};

class PrimRandom : public ::testing::TestWithParam<PrimKind> {};

TEST_P(PrimRandom, DrawsTheLibrarysBytes)
{
    const PrimDiffCount c = prim_diff_run(GetParam(), 3000, 20261216u + GetParam());
    EXPECT_EQ(c.differing, 0) << "first: " << c.first;
    // The mix must reach the pixels and every alpha, or it proves little.
    EXPECT_GT(c.changing, c.calls / 10);
    EXPECT_EQ(c.alphas, 256);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrimRandom,
                         ::testing::Values(PRIM_PIXEL, PRIM_LINE, PRIM_AALINE, PRIM_CIRCLE, PRIM_AACIRCLE,
                                           PRIM_FILLED_CIRCLE, PRIM_STRING),
                         [](const ::testing::TestParamInfo<PrimKind>& info) {
                             return std::string(PRIM_KIND_NAMES[info.param]);
                         });

// Every line with dx, dy in -24..24 from the corners, edge middles, just outside
// the edges, the centre and the far corner of the 16-bit range, both kinds,
// opaque and translucent, on noise. A small surface keeps the compare cheap;
// clipping works the same on any size.
TEST(PrimSweep, ShortLines)
{
    const int W = 64, H = 48;
    const struct {
        int x, y;
    } starts[] = {
        {W / 2, H / 2}, {0, 0},      {W - 1, 0},  {0, H - 1},     {W - 1, H - 1}, {W / 2, 0}, {0, H / 2},
        {W - 1, H / 2}, {W / 2, H - 1}, {-1, H / 2}, {W, H / 2},  {W / 2, -1},    {W / 2, H}, {-32768, 32767},
    };
    const Uint32 colours[] = {0xFFFFFFFFu, 0x80C0FF7Fu};
    Pair pair(W, H);
    std::mt19937 rng(13);
    Misses misses;
    for (const PrimKind kind : {PRIM_LINE, PRIM_AALINE}) {
        for (const auto& s : starts) {
            pair.background(rng, PRIM_NOISE);
            for (const Uint32 rgba : colours) {
                for (int dy = -24; dy <= 24; ++dy) {
                    for (int dx = -24; dx <= 24; ++dx) {
                        PrimCall call;
                        call.kind = kind;
                        call.clip = pair.full();
                        call.rgba = rgba;
                        call.x1 = static_cast<Sint16>(s.x);
                        call.y1 = static_cast<Sint16>(s.y);
                        call.x2 = static_cast<Sint16>(s.x + dx);
                        call.y2 = static_cast<Sint16>(s.y + dy);
                        if (!pair.check(call))
                            misses.add(call);
                    }
                }
            }
        }
    }
    EXPECT_EQ(misses.count, 0) << misses.first;
}

// Every radius 0..2047 of the three circles at the centre of the screen, and
// every fifth on a corner (big circles cost the same however much is clipped),
// opaque on even radii and translucent on odd ones.
TEST(PrimSweep, EveryRadius)
{
    Pair pair(480, 272);
    std::mt19937 rng(17);
    Misses misses;
    const struct {
        int x, y, step;
    } centres[] = {{240, 136, 1}, {0, 271, 5}};
    for (const PrimKind kind : {PRIM_CIRCLE, PRIM_AACIRCLE, PRIM_FILLED_CIRCLE}) {
        for (const auto& centre : centres) {
            pair.background(rng, PRIM_NOISE);
            for (int r = 0; r <= 2047; r += centre.step) {
                PrimCall call;
                call.kind = kind;
                call.clip = pair.full();
                call.rgba = r % 2 == 0 ? 0xFFFFFFFFu : 0x40A0E0A0u;
                call.x1 = static_cast<Sint16>(centre.x);
                call.y1 = static_cast<Sint16>(centre.y);
                call.x2 = static_cast<Sint16>(r);
                if (!pair.check(call))
                    misses.add(call);
            }
        }
    }
    EXPECT_EQ(misses.count, 0) << misses.first;
}

// Every character code straddling each edge of the whole surface and of a
// partial clip rectangle, in white, in red (whose blend carries into the top
// byte over blue) and translucent, on noise.
TEST(PrimSweep, EveryCharacterAcrossTheClipEdges)
{
    const int W = 64, H = 48;
    const SDL_Rect clips[] = {{0, 0, W, H}, {9, 7, 40, 30}};
    const Uint32 colours[] = {0xFFFFFFFFu, 0xFF0000FFu, 0x30F0609Au};
    Pair pair(W, H);
    std::mt19937 rng(19);
    Misses misses;
    for (const SDL_Rect& clip : clips) {
        const int L = clip.x, T = clip.y, R = clip.x + clip.w - 1, B = clip.y + clip.h - 1;
        const int xs[] = {L - 8, L - 7, L - 3, (L + R) / 2, R - 4, R, R + 1};
        const int ys[] = {T - 8, T - 7, T - 2, (T + B) / 2, B - 5, B, B + 1};
        for (const Uint32 rgba : colours) {
            pair.background(rng, PRIM_NOISE);
            for (int code = 0; code < 256; ++code) {
                for (const int x : xs) {
                    for (const int y : ys) {
                        PrimCall call;
                        call.kind = PRIM_STRING;
                        call.clip = clip;
                        call.rgba = rgba;
                        call.x1 = static_cast<Sint16>(x);
                        call.y1 = static_cast<Sint16>(y);
                        call.text = std::string(1, static_cast<char>(code));
                        if (!pair.check(call))
                            misses.add(call);
                    }
                }
            }
        }
    }
    EXPECT_EQ(misses.count, 0) << misses.first;
}

TEST(PrimFont, IsTheLibrarysFont)
{
    EXPECT_EQ(std::memcmp(PRIM_FONT, gfxPrimitivesFontdata, sizeof PRIM_FONT), 0);
}

// The same fields as the library's manager after the same calls, rejections included.
TEST(PrimFramerate, KeepsTheLibrarysCount)
{
    FPSmanager theirs;
    PrimFramerate ours;
    SDL_initFramerate(&theirs);
    prim_framerate_init(ours);
    EXPECT_EQ(ours.rate, theirs.rate);
    EXPECT_EQ(ours.rateticks, theirs.rateticks);
    EXPECT_EQ(ours.framecount, theirs.framecount);
    EXPECT_NE(ours.baseticks, 0u);
    for (const Uint32 rate : {0u, 1u, 30u, 60u, 200u, 201u}) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(prim_framerate_set(ours, rate), SDL_setFramerate(&theirs, rate));
        EXPECT_EQ(ours.rate, theirs.rate);
        EXPECT_EQ(ours.rateticks, theirs.rateticks);
    }
}

// Frames are held to the rate: five at 50 per second take at least 100 ms.
TEST(PrimFramerate, SleepsOutTheFrame)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    PrimFramerate manager;
    prim_framerate_init(manager);
    ASSERT_EQ(prim_framerate_set(manager, 50), 0);
    const Uint32 start = SDL_GetTicks();
    for (int i = 0; i < 5; ++i)
        prim_framerate_delay(manager);
    EXPECT_GE(SDL_GetTicks() - start, 100u - 20u);
    SDL_Quit();
}

} // namespace
