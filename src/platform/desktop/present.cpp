// The presentation of the game's picture on SDL 1.2 and sdl12-compat: the game
// draws on its picture at its own size; here that picture becomes the window,
// enlarged by whole numbers so that every game pixel stays a sharp square.

#include "present.h"

#include <cstdlib>
#include <cstring>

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
