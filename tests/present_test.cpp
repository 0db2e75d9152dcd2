// The presentation: the choice of the whole scale, the enlargement into exact
// blocks, fullscreen on the headless driver with the picture kept, and what
// happens when the display refuses a mode. The real window, at its real scale,
// is checked under Xvfb by main_test.

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw.h"
#include "game_fixture.h"
#include "present.h"

namespace {

// A display that refuses some modes and reports a desktop of its own, standing
// in for SDL's answers; by default everything goes to SDL untouched.
struct Display {
    bool refuse_windows_above_one = false;  // only a 480 x 272 window opens
    bool refuse_all = false;
    int desktop_width = 0;  // reported before the first mode; 0: SDL's own answer
    int desktop_height = 0;
    std::vector<std::string> asked;  // the modes asked for, as "WxH" or "WxH full"
};
Display FAKE;

}  // namespace

extern "C" SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    using SetVideoMode = SDL_Surface* (*)(int, int, int, Uint32);
    static const auto real = reinterpret_cast<SetVideoMode>(dlsym(RTLD_NEXT, "SDL_SetVideoMode"));
    const bool full = (flags & SDL_FULLSCREEN) != 0;
    FAKE.asked.push_back(std::to_string(width) + "x" + std::to_string(height) + (full ? " full" : ""));
    if (FAKE.refuse_all || (FAKE.refuse_windows_above_one && !full && (width > 480 || height > 272))) {
        SDL_SetError("this display refuses %dx%d", width, height);
        return nullptr;
    }
    return real(width, height, bpp, flags);
}

extern "C" const SDL_VideoInfo* SDL_GetVideoInfo(void)
{
    using GetVideoInfo = const SDL_VideoInfo* (*)();
    static const auto real = reinterpret_cast<GetVideoInfo>(dlsym(RTLD_NEXT, "SDL_GetVideoInfo"));
    static SDL_VideoInfo info;
    const SDL_VideoInfo* answer = real();
    if (answer == nullptr || FAKE.desktop_width == 0)
        return answer;
    info = *answer;
    info.current_w = FAKE.desktop_width;
    info.current_h = FAKE.desktop_height;
    return &info;
}

namespace {

// --- the scale ----------------------------------------------------------------

struct FitCase {
    const char* name;
    int space_width;
    int space_height;
    int percent;
    int scale;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitScale : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitScale, IsTheLargestWholeScaleInsideTheShareOfTheSpace)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(present_fit_scale(c.space_width, c.space_height, 480, 272, c.percent), c.scale);
}

// 960 x 544 needs 1066.7 x 604.4 at 90 %: the rows around it pin the rounding.
INSTANTIATE_TEST_SUITE_P(
    Desktops, FitScale,
    ::testing::Values(FitCase{"FullHd", 1920, 1080, 90, 3},
                      FitCase{"Svga", 800, 600, 90, 1},
                      FitCase{"DeviceScreen", 480, 272, 90, 1},
                      FitCase{"Laptop1366x768", 1366, 768, 90, 2},
                      FitCase{"Sxga1280x1024", 1280, 1024, 90, 2},
                      FitCase{"Uhd", 3840, 2160, 90, 7},
                      FitCase{"WideButLow", 3840, 600, 90, 1},
                      FitCase{"TallButNarrow", 1100, 2160, 90, 2},
                      FitCase{"JustWideEnoughForTwo", 1067, 605, 90, 2},
                      FitCase{"OnePixelTooNarrowForTwo", 1066, 605, 90, 1},
                      FitCase{"OnePixelTooLowForTwo", 1067, 604, 90, 1},
                      FitCase{"Tiny", 100, 50, 90, 1},
                      FitCase{"Zero", 0, 0, 90, 1},
                      FitCase{"Negative", -1920, -1080, 90, 1},
                      FitCase{"WholeDisplayFullHd", 1920, 1080, 100, 3},
                      FitCase{"WholeDisplayExactlyTwo", 960, 544, 100, 2},
                      FitCase{"WholeDisplayOneShortOfTwo", 959, 544, 100, 1},
                      FitCase{"WholeDisplaySvga", 800, 600, 100, 1}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// --- the enlargement ------------------------------------------------------------

struct EnlargeCase {
    const char* name;
    int width;
    int height;
    int scale;
};

void PrintTo(const EnlargeCase& c, std::ostream* os) { *os << c.name; }

class Enlarge : public ::testing::TestWithParam<EnlargeCase> {};

// Every pixel distinct, so a block taken from a neighbour shows.
uint32_t pattern(int x, int y)
{
    return 0x9E3779B9u * static_cast<uint32_t>(y * 1000 + x + 1);
}

TEST_P(Enlarge, EveryPixelBecomesAnExactBlockAndNothingOutsideIsTouched)
{
    const EnlargeCase& c = GetParam();
    const uint32_t kGuard = 0xDEADBEEFu;
    // Rows padded on both sides, as surfaces' pitches can be.
    const int in_stride = c.width + 3;
    const int out_stride = c.width * c.scale + 5;
    std::vector<uint32_t> in(static_cast<size_t>(in_stride) * c.height, kGuard);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            in[y * in_stride + x] = pattern(x, y);
    std::vector<uint32_t> out(static_cast<size_t>(out_stride) * (c.height * c.scale + 1), kGuard);

    present_enlarge(in.data(), in_stride * 4, c.width, c.height, out.data(), out_stride * 4, c.scale);

    int wrong = 0;
    for (int y = 0; y <= c.height * c.scale; ++y) {
        for (int x = 0; x < out_stride; ++x) {
            const bool inside = y < c.height * c.scale && x < c.width * c.scale;
            const uint32_t expected = inside ? pattern(x / c.scale, y / c.scale) : kGuard;
            if (out[y * out_stride + x] != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << out[y * out_stride + x]
                              << ", expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Widths around the four-pixel rounds, every scale with a way of its own
// (1, 2, 3 and the general even and odd ones), and the game's picture.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Enlarge,
    ::testing::Values(EnlargeCase{"OnePixelScale1", 1, 1, 1},
                      EnlargeCase{"Width7Scale1", 7, 3, 1},
                      EnlargeCase{"Width1Scale2", 1, 2, 2},
                      EnlargeCase{"Width4Scale2", 4, 2, 2},
                      EnlargeCase{"Width7Scale2", 7, 3, 2},
                      EnlargeCase{"Width3Scale3", 3, 2, 3},
                      EnlargeCase{"Width9Scale3", 9, 3, 3},
                      EnlargeCase{"Width5Scale4", 5, 2, 4},
                      EnlargeCase{"Width6Scale5", 6, 3, 5},
                      EnlargeCase{"Width2Scale7", 2, 2, 7},
                      EnlargeCase{"GamePictureScale2", 480, 272, 2},
                      EnlargeCase{"GamePictureScale3", 480, 272, 3}),
    [](const ::testing::TestParamInfo<EnlargeCase>& info) { return std::string(info.param.name); });

// --- the window on the headless driver --------------------------------------------

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override { test_reset_game(); }

    void TearDown() override
    {
        if (PRESENT.fullscreen)
            video_toggle_fullscreen(DISPLAY);
    }

    static Uint32 colour(int x, int y)
    {
        return SDL_MapRGB(DISPLAY->format, static_cast<Uint8>(x), static_cast<Uint8>(y), static_cast<Uint8>(x ^ y));
    }

    static void paint()
    {
        SDL_LockSurface(DISPLAY);
        for (int y = 0; y < DISPLAY->h; ++y)
            for (int x = 0; x < DISPLAY->w; ++x)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(DISPLAY->pixels) + y * DISPLAY->pitch)[x] = colour(x, y);
        SDL_UnlockSurface(DISPLAY);
    }

    // Pixels of DISPLAY that differ from paint()'s.
    static int repainted()
    {
        int count = 0;
        for (int y = 0; y < DISPLAY->h; ++y)
            for (int x = 0; x < DISPLAY->w; ++x)
                count += (test_pixel(x, y) & 0xFFFFFF) != (colour(x, y) & 0xFFFFFF);
        return count;
    }

    static Uint32 window_pixel(int x, int y)
    {
        SDL_Surface* window = PRESENT.window;
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(window->pixels) + y * window->pitch)[x];
    }

    static void press_f11()
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_F11;
        game_handle_event(event);
    }
};

TEST_F(PresentTest, HeadlessWindowIsAtScaleOneAndThePictureIsTheVideoSurface)
{
    // The dummy driver reports no desktop (classic SDL) or 1024 x 768 (sdl12-compat).
    EXPECT_EQ(PRESENT.window_scale, 1);
    EXPECT_FALSE(PRESENT.fullscreen);
    EXPECT_EQ(DISPLAY, SDL_GetVideoSurface());
    EXPECT_EQ(DISPLAY, PRESENT.window);
    EXPECT_EQ(DISPLAY->w, 480);
    EXPECT_EQ(DISPLAY->h, 272);
    EXPECT_EQ(DISPLAY->format->BitsPerPixel, 32);
}

TEST_F(PresentTest, F11GoesFullscreenAndBackWithThePictureKeptAndDrawnOn)
{
    paint();
    press_f11();
    ASSERT_TRUE(PRESENT.fullscreen);
    ASSERT_NE(PRESENT.window, nullptr);
    ASSERT_EQ(PRESENT.window, SDL_GetVideoSurface());
    ASSERT_NE(DISPLAY, PRESENT.window) << "fullscreen is never the game's picture itself";
    EXPECT_EQ(DISPLAY->w, 480);
    EXPECT_EQ(DISPLAY->h, 272);
    EXPECT_EQ(repainted(), 0) << "the picture did not survive the change of mode";

    // The whole display when it is known, the picture's size otherwise.
    const int s = PRESENT.scale;
    EXPECT_EQ(s, present_fit_scale(PRESENT.desktop_width, PRESENT.desktop_height, 480, 272, 100));
    const int width = PRESENT.desktop_width > 0 ? PRESENT.desktop_width : 480;
    const int height = PRESENT.desktop_height > 0 ? PRESENT.desktop_height : 272;
    EXPECT_EQ(PRESENT.window->w, width);
    EXPECT_EQ(PRESENT.window->h, height);
    EXPECT_EQ(PRESENT.left, (width - 480 * s) / 2);
    EXPECT_EQ(PRESENT.top, (height - 272 * s) / 2);

    // The primitives draw on the picture, not on the window.
    draw_point(vec_t(5.0f, 6.0f), Color::WHITE, false);
    EXPECT_EQ(test_pixel(5, 6), 0xFFFFFFu);
    EXPECT_EQ(repainted(), 1);

    video_present();
    SDL_LockSurface(PRESENT.window);
    int wrong = 0;
    for (int y = 0; y < 272 * s; ++y)
        for (int x = 0; x < 480 * s; ++x) {
            const Uint32 expected = x / s == 5 && y / s == 6 ? SDL_MapRGB(DISPLAY->format, 255, 255, 255)
                                                             : colour(x / s, y / s);
            wrong += window_pixel(PRESENT.left + x, PRESENT.top + y) != expected;
        }
    EXPECT_EQ(wrong, 0) << "pixels of the picture's " << s << " x " << s << " blocks";
    int lit_border = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool picture = x >= PRESENT.left && x < PRESENT.left + 480 * s && y >= PRESENT.top &&
                                 y < PRESENT.top + 272 * s;
            lit_border += !picture && (window_pixel(x, y) & 0xFFFFFF) != 0;
        }
    SDL_UnlockSurface(PRESENT.window);
    EXPECT_EQ(lit_border, 0) << "black around the picture";

    paint();
    press_f11();
    EXPECT_FALSE(PRESENT.fullscreen);
    EXPECT_EQ(PRESENT.scale, PRESENT.window_scale);
    EXPECT_EQ(DISPLAY, PRESENT.window);
    EXPECT_EQ(DISPLAY, SDL_GetVideoSurface());
    EXPECT_EQ(DISPLAY->w, 480);
    EXPECT_EQ(DISPLAY->h, 272);
    EXPECT_EQ(repainted(), 0) << "the picture did not survive the way back";
}

// Opens the window again as start-up does, under whatever FAKE says.
bool reopen()
{
    DISPLAY = video_open(480, 272, 32);
    return DISPLAY != nullptr;
}

// Back to the plain headless window for the next test.
void restore_window()
{
    FAKE = Display();
    // The window is forgotten, the picture kept, as between two modes.
    SDL_Surface* picture = PRESENT.picture;
    PRESENT = Presentation();
    PRESENT.picture = picture;
    ASSERT_TRUE(reopen()) << SDL_GetError();
    ASSERT_EQ(DISPLAY, PRESENT.window);
}

// A big desktop whose display opens no window larger than the picture: the
// game falls back to scale 1, and fullscreen and back return to that window.
TEST_F(PresentTest, AfterTheFallbackToScaleOneF11AndF11AgainReturnToThatWindow)
{
    FAKE = Display();
    FAKE.desktop_width = 1920;
    FAKE.desktop_height = 1080;
    FAKE.refuse_windows_above_one = true;
    ASSERT_TRUE(reopen()) << SDL_GetError();
    EXPECT_EQ(FAKE.asked, (std::vector<std::string>{"1440x816", "480x272"}));
    EXPECT_EQ(PRESENT.scale, 1);
    EXPECT_EQ(PRESENT.window_scale, 1);
    EXPECT_EQ(DISPLAY, PRESENT.window);
    paint();

    FAKE.asked.clear();
    EXPECT_NO_THROW(press_f11());
    EXPECT_TRUE(PRESENT.fullscreen);
    EXPECT_EQ(PRESENT.scale, 3);
    EXPECT_NO_THROW(press_f11());
    EXPECT_EQ(FAKE.asked, (std::vector<std::string>{"1920x1080 full", "480x272"}));
    EXPECT_FALSE(PRESENT.fullscreen);
    EXPECT_EQ(PRESENT.scale, 1);
    ASSERT_NE(PRESENT.window, nullptr);
    EXPECT_EQ(PRESENT.window->w, 480);
    EXPECT_EQ(PRESENT.window->h, 272);
    EXPECT_EQ(DISPLAY, PRESENT.window);
    EXPECT_EQ(repainted(), 0) << "the picture came along";
    restore_window();
}

// F11 when neither fullscreen nor the window can be set any more.
TEST_F(PresentTest, F11WithNoModeLeftRaisesTheVideoModeError)
{
    for (bool from_fullscreen : {false, true}) {
        SCOPED_TRACE(from_fullscreen ? "from fullscreen" : "from the window");
        if (from_fullscreen) {
            press_f11();
            ASSERT_TRUE(PRESENT.fullscreen);
        }
        FAKE.refuse_all = true;
        try {
            press_f11();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("SDL_SetVideoMode fails: this display refuses ", 0), 0u)
                << e.what();
        }
        EXPECT_NE(DISPLAY, nullptr) << "the picture is still there for the shutdown";
        restore_window();
    }
}

TEST_F(PresentTest, FramesGoOnInFullscreen)
{
    press_f11();
    ASSERT_TRUE(PRESENT.fullscreen);
    test_keys()[SDLK_LCTRL] = 1;
    for (int i = 0; i < 10; ++i)
        game_frame();
    test_release_all_keys();
    EXPECT_EQ(GAME_MODE, GAME_PLAY);
    EXPECT_TRUE(RUNNING);
    // The status lines, drawn this frame, in the picture.
    bool red = false;
    for (int y = 10; y < 58 && !red; ++y)
        for (int x = 10; x < 130 && !red; ++x)
            red = test_pixel(x, y) == 0xFF0000u;
    EXPECT_TRUE(red);
}

}  // namespace
