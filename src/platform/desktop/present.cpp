// The presentation of the game's picture on SDL 1.2 and sdl12-compat: the game
// draws on its picture at its own size; here that picture becomes the window,
// enlarged by whole numbers so that every game pixel stays a sharp square.

#include "present.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

Presentation PRESENT;

namespace {

const Uint32 WINDOW_FLAGS = SDL_HWSURFACE | SDL_DOUBLEBUF;
// The window may take this share of the desktop, leaving room for panels and borders.
const int WINDOW_PERCENT = 90;

// The pixel twice over in one 64-bit store; both halves are equal, so the byte
// order does not matter.
inline void put_pair(uint8_t* out, uint32_t pixel)
{
    const uint64_t pair = pixel * UINT64_C(0x100000001);
    std::memcpy(out, &pair, sizeof pair);
}

inline void put_one(uint8_t* out, uint32_t pixel)
{
    std::memcpy(out, &pixel, sizeof pixel);
}

template <int SCALE>
inline void put_block_row(uint8_t* out, uint32_t pixel)
{
    int k = 0;
    for (; k + 2 <= SCALE; k += 2)
        put_pair(out + 4 * k, pixel);
    if (k < SCALE)
        put_one(out + 4 * k, pixel);
}

// Four pixels in one 128-bit vector: GCC's and Clang's vector extension, which
// falls back to plain registers on targets without vectors.
typedef uint32_t Pixels4 __attribute__((vector_size(16)));

inline void put_vector(uint8_t* out, const Pixels4& pixels)
{
    std::memcpy(out, &pixels, sizeof pixels);
}

// One row enlarged sideways, four pixels a round: a vector load, two or three
// shuffles and as many vector stores, where pixel by pixel the loop's own
// counting would cost as much as the stores.
template <int SCALE>
void enlarge_row(const uint32_t* in, int width, uint8_t* out)
{
    static_assert(SCALE == 2 || SCALE == 3, "the other scales take enlarge_row_any");
    int x = 0;
    for (; x + 4 <= width; x += 4, out += 16 * SCALE) {
        Pixels4 p;
        std::memcpy(&p, in + x, sizeof p);
        if constexpr (SCALE == 2) {
            put_vector(out, __builtin_shufflevector(p, p, 0, 0, 1, 1));
            put_vector(out + 16, __builtin_shufflevector(p, p, 2, 2, 3, 3));
        } else {
            put_vector(out, __builtin_shufflevector(p, p, 0, 0, 0, 1));
            put_vector(out + 16, __builtin_shufflevector(p, p, 1, 1, 2, 2));
            put_vector(out + 32, __builtin_shufflevector(p, p, 2, 3, 3, 3));
        }
    }
    for (; x < width; ++x, out += 4 * SCALE)
        put_block_row<SCALE>(out, in[x]);
}

void enlarge_row_any(const uint32_t* in, int width, uint8_t* out, int scale)
{
    for (int x = 0; x < width; ++x) {
        int k = 0;
        for (; k + 2 <= scale; k += 2, out += 8)
            put_pair(out, in[x]);
        if (k < scale) {
            put_one(out, in[x]);
            out += 4;
        }
    }
}

// Sets the mode of the given scale, in a window or on the whole display, and
// sets the picture again: the video surface itself in a window at
// scale 1, else a surface of our own in the window's pixel format. The
// picture is carried over, so a screenshot straight after still shows it.
bool set_mode(Presentation& present, int scale, bool fullscreen)
{
    const int width = present.width * scale;
    const int height = present.height * scale;
    // The whole display is asked for so that the library has nothing left to
    // stretch (sdl12-compat would scale a smaller fullscreen mode up to it).
    const int mode_width = fullscreen && present.desktop_width >= width ? present.desktop_width : width;
    const int mode_height = fullscreen && present.desktop_height >= height ? present.desktop_height : height;
    const bool direct = !fullscreen && scale == 1;

    // The video surface's pixels do not outlive the next mode.
    SDL_Surface* picture = present.picture;
    if (picture != nullptr && picture == present.window) {
        picture = SDL_CreateRGBSurface(SDL_SWSURFACE, present.width, present.height, present.bpp,
                                       present.picture->format->Rmask, present.picture->format->Gmask,
                                       present.picture->format->Bmask, 0);
        if (picture != nullptr)
            SDL_BlitSurface(present.picture, nullptr, picture, nullptr);
    }
    present.picture = picture;

    present.window = SDL_SetVideoMode(mode_width, mode_height, present.bpp,
                                      WINDOW_FLAGS | (fullscreen ? SDL_FULLSCREEN : 0));
    if (present.window == nullptr)
        return false;
    present.scale = scale;
    present.fullscreen = fullscreen;
    present.left = (mode_width - width) / 2;
    present.top = (mode_height - height) / 2;

    const SDL_PixelFormat* format = present.window->format;
    if (direct) {
        if (picture != nullptr) {
            SDL_BlitSurface(picture, nullptr, present.window, nullptr);
            SDL_FreeSurface(picture);
        }
        present.picture = present.window;
        return true;
    }
    // The enlargement copies pixels as they are: the picture takes the window's format.
    if (picture == nullptr || picture->format->BitsPerPixel != 32 || picture->format->Rmask != format->Rmask ||
        picture->format->Gmask != format->Gmask || picture->format->Bmask != format->Bmask) {
        SDL_Surface* fresh = SDL_CreateRGBSurface(SDL_SWSURFACE, present.width, present.height, present.bpp,
                                                  format->Rmask, format->Gmask, format->Bmask, 0);
        if (fresh == nullptr)
            return false;
        if (picture != nullptr) {
            SDL_BlitSurface(picture, nullptr, fresh, nullptr);
            SDL_FreeSurface(picture);
        }
        present.picture = fresh;
    }
    // Black around the picture, in both buffers when the flip swaps them.
    SDL_FillRect(present.window, nullptr, SDL_MapRGB(present.window->format, 0, 0, 0));
    if (present.window->flags & SDL_DOUBLEBUF) {
        SDL_Flip(present.window);
        SDL_FillRect(present.window, nullptr, SDL_MapRGB(present.window->format, 0, 0, 0));
    }
    return true;
}

// The game's icon (packaging/vostrel.svg) drawn again at 32 x 32: the lander
// on a dark rounded square, each pixel the mean of 4 x 4 samples in the
// drawing's own 128 x 128 units. Outside the square is transparent.
struct IconColor {
    float r, g, b;
};

float segment_distance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The colour at a point of the drawing, or false outside the rounded square.
bool icon_sample(float x, float y, IconColor& color)
{
    const IconColor dark = {0x14, 0x1a, 0x2b}, grey = {0x9a, 0xa1, 0xad}, white = {0xff, 0xff, 0xff};
    const float cx = x < 28.0f ? 28.0f : (x > 100.0f ? 100.0f : x);
    const float cy = y < 28.0f ? 28.0f : (y > 100.0f ? 100.0f : y);
    if (x < 4.0f || x > 124.0f || y < 4.0f || y > 124.0f || std::hypot(x - cx, y - cy) > 24.0f)
        return false;
    color = dark;
    // Painted in the drawing's order: each shape's fill, then its outline.
    const float dome = std::hypot(x - 64.0f, y - 40.0f);
    if (dome <= 20.0f)
        color = grey;
    if (std::fabs(dome - 20.0f) <= 1.5f)
        color = white;
    static const float box[4][2] = {{38, 60}, {90, 60}, {90, 76}, {38, 76}};
    static const float nozzle[4][2] = {{57, 76}, {71, 76}, {77, 90}, {51, 90}};
    for (const auto* shape : {box, nozzle}) {
        // Both are symmetric about x = 64, with a flat top and bottom.
        const float top = shape[0][1], bottom = shape[2][1];
        if (y >= top && y <= bottom) {
            const float t = (y - top) / (bottom - top);
            const float half = (shape[1][0] - 64.0f) + t * (shape[2][0] - shape[1][0]);
            if (std::fabs(x - 64.0f) <= half)
                color = grey;
        }
        for (int k = 0; k < 4; ++k) {
            const float* a = shape[k];
            const float* b = shape[(k + 1) % 4];
            if (segment_distance(x, y, a[0], a[1], b[0], b[1]) <= 1.5f)
                color = white;
        }
    }
    const float window = std::hypot(x - 64.0f, y - 38.0f);
    if (window <= 6.0f)
        color = dark;
    if (std::fabs(window - 6.0f) <= 1.0f)
        color = white;
    static const float legs[4][4] = {{44, 76, 26, 104}, {84, 76, 102, 104}, {17, 104, 35, 104}, {93, 104, 111, 104}};
    for (const auto& leg : legs) {
        if (segment_distance(x, y, leg[0], leg[1], leg[2], leg[3]) <= 1.75f)
            color = white;
    }
    if (std::hypot(x - 45.0f, y - 68.0f) <= 3.5f)
        color = {0xff, 0x3b, 0x30};
    if (std::hypot(x - 83.0f, y - 68.0f) <= 3.5f)
        color = {0x34, 0xc7, 0x59};
    return true;
}

// Set before the first video mode, which is when SDL 1.2 takes an icon.
void set_window_icon()
{
    const int SIZE = 32;
    const int SAMPLES = 4;
    const float UNITS_PER_SAMPLE = 128.0f / (SIZE * SAMPLES);
    SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, SIZE, SIZE, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (icon == nullptr)
        return;
    // Pure magenta never comes out of the drawing's colours: it marks outside.
    const Uint32 outside = SDL_MapRGB(icon->format, 0xff, 0x00, 0xff);
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, outside);
    for (int py = 0; py < SIZE; ++py) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + py * icon->pitch);
        for (int px = 0; px < SIZE; ++px) {
            IconColor sum = {0, 0, 0};
            int inside = 0;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    IconColor c;
                    if (!icon_sample((px * SAMPLES + sx + 0.5f) * UNITS_PER_SAMPLE,
                                     (py * SAMPLES + sy + 0.5f) * UNITS_PER_SAMPLE, c))
                        continue;
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++inside;
                }
            }
            row[px] = 2 * inside < SAMPLES * SAMPLES
                          ? outside
                          : SDL_MapRGB(icon->format, static_cast<Uint8>(sum.r / inside),
                                       static_cast<Uint8>(sum.g / inside), static_cast<Uint8>(sum.b / inside));
        }
    }
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

}  // namespace

int present_fit_scale(int space_width, int space_height, int width, int height, int percent)
{
    if (width <= 0 || height <= 0)
        return 1;
    // Whole numbers throughout: s * width * 100 <= space * percent.
    const long long across = static_cast<long long>(space_width) * percent / (100LL * width);
    const long long down = static_cast<long long>(space_height) * percent / (100LL * height);
    const long long scale = across < down ? across : down;
    return scale < 1 ? 1 : static_cast<int>(scale);
}

void present_enlarge(const uint32_t* picture, int picture_pitch, int width, int height, uint32_t* target,
                     int target_pitch, int scale)
{
    const uint8_t* in = reinterpret_cast<const uint8_t*>(picture);
    uint8_t* out = reinterpret_cast<uint8_t*>(target);
    const size_t row_bytes = static_cast<size_t>(width) * scale * 4;
    for (int y = 0; y < height; ++y, in += picture_pitch) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(in);
        switch (scale) {
        case 1:
            std::memcpy(out, row, row_bytes);
            break;
        case 2:
            enlarge_row<2>(row, width, out);
            break;
        case 3:
            enlarge_row<3>(row, width, out);
            break;
        default:
            enlarge_row_any(row, width, out, scale);
            break;
        }
        // The first row of the blocks is built once; the others are copies of it.
        const uint8_t* first = out;
        out += target_pitch;
        for (int k = 1; k < scale; ++k, out += target_pitch)
            std::memcpy(out, first, row_bytes);
    }
}

bool present_open(Presentation& present, int width, int height, int bpp)
{
    present.width = width;
    present.height = height;
    present.bpp = bpp;
    set_window_icon();
    // sdl12-compat can enlarge the window by a factor of its own, smoothing
    // the pixels; the scale here already fits the desktop, so it stays at 1.
    setenv("SDL12COMPAT_WINDOW_SCALING", "1", 1);
    // Before the first mode SDL reports the desktop; afterwards, the mode.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    present.desktop_width = info != nullptr ? info->current_w : 0;
    present.desktop_height = info != nullptr ? info->current_h : 0;
    present.window_scale =
        present_fit_scale(present.desktop_width, present.desktop_height, width, height, WINDOW_PERCENT);
    if (set_mode(present, present.window_scale, false))
        return true;
    if (present.window_scale == 1)
        return false;
    present.window_scale = 1;
    return set_mode(present, 1, false);
}

void present_frame(Presentation& present)
{
    SDL_Surface* window = present.window;
    if (window == nullptr)
        return;
    const SDL_Surface* picture = present.picture;
    if (picture != window) {
        if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0)
            return;
        uint8_t* origin = static_cast<uint8_t*>(window->pixels) + present.top * window->pitch + present.left * 4;
        present_enlarge(static_cast<const uint32_t*>(picture->pixels), picture->pitch, picture->w, picture->h,
                        reinterpret_cast<uint32_t*>(origin), window->pitch, present.scale);
        if (SDL_MUSTLOCK(window))
            SDL_UnlockSurface(window);
    }
    SDL_Flip(window);
}

bool present_toggle_fullscreen(Presentation& present)
{
    if (!present.fullscreen) {
        const int scale = present_fit_scale(present.desktop_width, present.desktop_height, present.width,
                                            present.height, 100);
        if (set_mode(present, scale, true))
            return true;
    }
    return set_mode(present, present.window_scale, false);
}

void present_close(Presentation& present)
{
    // SDL_FreeSurface leaves the video surface alone; SDL_Quit releases it.
    if (present.picture != nullptr)
        SDL_FreeSurface(present.picture);
    present.picture = nullptr;
    present.window = nullptr;
}

SDL_Surface* video_open(int width, int height, int bpp)
{
    return present_open(PRESENT, width, height, bpp) ? PRESENT.picture : nullptr;
}

void video_present()
{
    present_frame(PRESENT);
}

bool video_toggle_fullscreen(SDL_Surface*& picture)
{
    const bool shown = present_toggle_fullscreen(PRESENT);
    picture = PRESENT.picture;
    return shown;
}

void video_close()
{
    present_close(PRESENT);
}
