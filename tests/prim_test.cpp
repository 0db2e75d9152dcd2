// The game's own primitives against SDL_gfx: random calls of every kind, then
// tables sweeping short lines, radii and character codes across the clip edges,
// all drawn both ways on identical surfaces and compared byte for byte; the
// font table; the frame-rate manager.

#include <SDL/SDL_framerate.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <SDL/SDL_gfxPrimitives_font.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "prim.h"
#include "prim_diff.h"
#include "sdl_library.h"

namespace {

// Two surfaces that start alike; `check` draws a call on both and compares.
class Pair {
public:
    Pair(int w, int h)
        : a_(prim_diff_surface(w, h)), b_(prim_diff_surface(w, h)), before_(prim_diff_surface(w, h))
    {
    }
    ~Pair()
    {
        SDL_FreeSurface(a_);
        SDL_FreeSurface(b_);
        SDL_FreeSurface(before_);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    void background(std::mt19937& rng, PrimBackground kind)
    {
        prim_diff_background(a_, rng, kind);
        std::memcpy(b_->pixels, a_->pixels, bytes());
    }

    // True when both drew the same bytes, or on sdl12-compat differ only as its
    // glyph blit does; after a difference they are made alike.
    bool check(const PrimCall& call)
    {
        std::memcpy(before_->pixels, a_->pixels, bytes());
        prim_diff_draw(a_, call, true);
        prim_diff_draw(b_, call, false);
        if (std::memcmp(a_->pixels, b_->pixels, bytes()) == 0)
            return true;
        const bool explained = sdl_is_compat() && prim_diff_compat_text(before_, a_, b_, call);
        std::memcpy(b_->pixels, a_->pixels, bytes());
        return explained;
    }

    SDL_Rect full() const { return SDL_Rect{0, 0, static_cast<Uint16>(a_->w), static_cast<Uint16>(a_->h)}; }

private:
    size_t bytes() const { return static_cast<size_t>(a_->pitch) * a_->h; }
    SDL_Surface* a_;
    SDL_Surface* b_;
    SDL_Surface* before_;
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
    int max_radius = 32767;
    if (GetParam() == PRIM_AACIRCLE && !prim_diff_library_overflows_as_x86_64()) {
        std::printf("This SDL_gfx overflows otherwise than x86-64's: aacircle radii up to %d only.\n",
                    PRIM_AACIRCLE_EXACT_RADIUS);
        max_radius = PRIM_AACIRCLE_EXACT_RADIUS;
    }
    const PrimDiffCount c = prim_diff_run(GetParam(), 3000, 20261216u + GetParam(), max_radius, sdl_is_compat());
    EXPECT_EQ(c.differing, 0) << "first: " << c.first;
    // Classic SDL blits glyphs exactly as ours; sdl12-compat does otherwise over
    // non-black pixels, and the mix must meet that there.
    if (GetParam() == PRIM_STRING && sdl_is_compat())
        EXPECT_GT(c.compat_text, 0);
    else
        EXPECT_EQ(c.compat_text, 0);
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

// A surface with an alpha channel is another layout than the game's screen:
// every primitive refuses it and leaves its pixels as they were.
TEST(PrimSurface, AnAlphaChannelIsRefusedAndLeftUntouched)
{
    const struct {
        const char* name;
        int (*draw)(SDL_Surface*);
    } calls[] = {
        {"pixel", [](SDL_Surface* s) { return prim_pixel(s, 3, 3, 0xFFFFFFFFu); }},
        {"line", [](SDL_Surface* s) { return prim_line(s, 0, 0, 15, 9, 0xFF0000FFu); }},
        {"aaline", [](SDL_Surface* s) { return prim_aaline(s, 0, 0, 15, 9, 0x00FF00FFu); }},
        {"circle", [](SDL_Surface* s) { return prim_circle(s, 8, 8, 5, 0x0000FFFFu); }},
        {"aacircle", [](SDL_Surface* s) { return prim_aacircle(s, 8, 8, 5, 0xFFFF00FFu); }},
        {"filled circle", [](SDL_Surface* s) { return prim_filled_circle(s, 8, 8, 5, 0xFF00FF80u); }},
        {"character", [](SDL_Surface* s) { return prim_character(s, 2, 2, 'A', 0xFFFFFFFFu); }},
        {"string", [](SDL_Surface* s) { return prim_string(s, 0, 4, "AB", 0xFFFFFFFFu); }},
    };
    for (const Uint32 amask : {0xFF000000u, 0u}) {
        SDL_Surface* surface =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, amask);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        Uint32* pixels = static_cast<Uint32*>(surface->pixels);
        const size_t count = static_cast<size_t>(surface->pitch / 4) * surface->h;
        for (const auto& call : calls) {
            SCOPED_TRACE(testing::Message() << call.name << (amask != 0 ? " with alpha" : " without alpha"));
            for (size_t i = 0; i < count; ++i)
                pixels[i] = 0x80402010u + static_cast<Uint32>(i);
            const std::vector<Uint32> before(pixels, pixels + count);
            const int result = call.draw(surface);
            const bool untouched = std::equal(before.begin(), before.end(), pixels);
            if (amask != 0) {
                EXPECT_EQ(result, -1);
                EXPECT_TRUE(untouched);
            } else {
                EXPECT_EQ(result, 0) << "the game's own layout is drawn on";
                EXPECT_FALSE(untouched);
            }
        }
        SDL_FreeSurface(surface);
    }
}

// An opaque red glyph over grey: classic SDL's blit, and ours, blend the ink
// with what was there; sdl12-compat's leaves the exact colour.
TEST(PrimText, OpaqueInkOverGrey)
{
    SDL_Surface* library = prim_diff_surface(8, 8);
    SDL_Surface* own = prim_diff_surface(8, 8);
    for (SDL_Surface* s : {library, own})
        SDL_FillRect(s, nullptr, 0x808080);
    PrimCall call;
    call.kind = PRIM_STRING;
    call.rgba = 0xFF0000FFu;
    call.text = "\xDB";  // a solid block: every pixel is ink
    call.clip = {0, 0, 8, 8};
    prim_diff_draw(library, call, true);
    prim_diff_draw(own, call, false);
    const Uint32 theirs = static_cast<const Uint32*>(library->pixels)[0] & 0xFFFFFF;
    const Uint32 ours = static_cast<const Uint32*>(own->pixels)[0] & 0xFFFFFF;
    EXPECT_EQ(ours, 0xFF0101u);
    EXPECT_EQ(theirs, sdl_is_compat() ? 0xFF0000u : ours);
    SDL_FreeSurface(library);
    SDL_FreeSurface(own);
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

// A frame loop on a clock of the test's own: each frame works `work` ms, then
// sleeps what the manager says. Returns the (sleep, passed) of every frame.
struct Clock {
    PrimFramerate manager;
    Uint32 now = 1000;

    explicit Clock(Uint32 rate)
    {
        prim_framerate_init(manager);
        prim_framerate_set(manager, rate);
        manager.baseticks = manager.lastticks = now;
    }

    PrimFrameWait frame(Uint32 work)
    {
        now += work;
        const PrimFrameWait wait = prim_framerate_next(manager, now);
        now += wait.sleep;
        return wait;
    }
};

TEST(PrimFramerate, EachFrameLastsOneFrameOfTheRateAndSaysWhatPassed)
{
    const struct {
        Uint32 rate;
        Uint32 work;
    } cases[] = {{30, 5}, {30, 0}, {30, 33}, {50, 12}, {60, 1}, {1, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " per second, " << c.work << " ms of work");
        Clock clock(c.rate);
        const Uint32 start = clock.now;
        const int frames = static_cast<int>(3 * c.rate);
        for (int i = 0; i < frames; ++i) {
            const PrimFrameWait wait = clock.frame(c.work);
            // The frame's length, rounded down to whole milliseconds, or one more.
            EXPECT_GE(c.work + wait.sleep, 1000 / c.rate - 1) << "frame " << i;
            EXPECT_LE(c.work + wait.sleep, 1000 / c.rate + 1) << "frame " << i;
            if (i > 0) {
                EXPECT_GE(wait.passed, 1000 / c.rate - 1) << "frame " << i;
                EXPECT_LE(wait.passed, 1000 / c.rate + 1) << "frame " << i;
            }
        }
        EXPECT_EQ(clock.now - start, 3000u) << "three seconds, exactly, however the milliseconds round";
    }
}

// A stall (a 200 ms frame) is not made up for by rushing, nor paid for by
// waiting: the frames after it are ordinary frames again.
TEST(PrimFramerate, AfterALateFrameTheNextWaitsANormalFrame)
{
    for (Uint32 stall : {34u, 200u, 5000u}) {
        SCOPED_TRACE(testing::Message() << stall << " ms");
        Clock clock(30);
        for (int i = 0; i < 10; ++i)
            clock.frame(5);
        const PrimFrameWait late = clock.frame(stall);
        EXPECT_EQ(late.sleep, 0u);
        EXPECT_GE(late.passed, stall);
        for (int i = 0; i < 30; ++i) {
            const PrimFrameWait wait = clock.frame(5);
            EXPECT_GE(wait.sleep, 33u - 5u - 1u) << "frame " << i << " after";
            EXPECT_LE(wait.sleep, 33u - 5u + 1u) << "frame " << i << " after";
            // The first counts from the late call, which did not sleep.
            EXPECT_GE(wait.passed, i == 0 ? 5u : 32u) << "frame " << i << " after";
            EXPECT_LE(wait.passed, i == 0 ? 5u : 34u) << "frame " << i << " after";
        }
    }
}

// On the real clock: what the delay returns is the time since the previous
// call, work and sleep together, however loaded the machine is.
TEST(PrimFramerate, TheDelayReturnsTheTimeSinceThePreviousCall)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    PrimFramerate manager;
    prim_framerate_init(manager);
    ASSERT_EQ(prim_framerate_set(manager, 20), 0);
    const Uint32 before = SDL_GetTicks();
    prim_framerate_delay(manager);
    const Uint32 start = SDL_GetTicks();
    Uint32 total = 0;
    for (int i = 0; i < 4; ++i) {
        SDL_Delay(30);  // the frame's work, longer than the rest of its 50 ms
        const Uint32 passed = prim_framerate_delay(manager);
        EXPECT_GE(passed, 30u) << "frame " << i;
        total += passed;
    }
    // The calls' own clock reads lie inside what was measured out here, from
    // before the first call (a loaded machine may stop the test for a while
    // between that call and `start`); less the first call's sleep, which ends
    // before `start` (at most a frame).
    EXPECT_LE(total, SDL_GetTicks() - before);
    EXPECT_GE(total + 50u, SDL_GetTicks() - start - 50u);
    SDL_Quit();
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
