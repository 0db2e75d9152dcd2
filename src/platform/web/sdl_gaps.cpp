// The SDL calls on the game's surface that emscripten's SDL 1.2 emulation lacks,
// or makes on a canvas instead of in memory: locking, colours, filling, and the
// BMP that a screenshot writes through a stdio stream.

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

// In web/glue.js: notes the file a screenshot is written to, for the page to
// download once the frame is over.
extern "C" void web_note_file(int fd);

// Nothing on the game's surface needs locking.

extern "C" int SDL_LockSurface(SDL_Surface*)
{
    return 0;
}

extern "C" void SDL_UnlockSurface(SDL_Surface*) {}

extern "C" Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b)
{
    return (static_cast<Uint32>(r) >> format->Rloss << format->Rshift) |
           (static_cast<Uint32>(g) >> format->Gloss << format->Gshift) |
           (static_cast<Uint32>(b) >> format->Bloss << format->Bshift) | format->Amask;
}

extern "C" int SDL_FillRect(SDL_Surface* surface, const SDL_Rect* rect, Uint32 color)
{
    const SDL_Rect& clip = surface->clip_rect;
    int left = clip.x, top = clip.y, right = clip.x + clip.w, bottom = clip.y + clip.h;
    if (rect != nullptr) {
        left = std::max(left, rect->x);
        top = std::max(top, rect->y);
        right = std::min(right, rect->x + rect->w);
        bottom = std::min(bottom, rect->y + rect->h);
    }
    for (int y = top; y < bottom; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        std::fill(row + left, row + std::max(left, right), color);
    }
    return 0;
}

namespace {

// The stream's file, and whether closing the stream closes it.
struct StdioStream {
    FILE* file;
    bool autoclose;
};

size_t stdio_write(SDL_RWops* stream, const void* data, size_t size, size_t count)
{
    return std::fwrite(data, size, count, static_cast<StdioStream*>(stream->hidden.unknown.data1)->file);
}

int stdio_close(SDL_RWops* stream)
{
    StdioStream* stdio = static_cast<StdioStream*>(stream->hidden.unknown.data1);
    const int status = stdio->autoclose ? std::fclose(stdio->file) : 0;
    delete stdio;
    std::free(stream);
    return status;
}

void put16(Uint8* at, Uint32 value)
{
    at[0] = value & 0xFF;
    at[1] = (value >> 8) & 0xFF;
}

void put32(Uint8* at, Uint32 value)
{
    put16(at, value);
    put16(at + 2, value >> 16);
}

}  // namespace

// A write-only stream on a stdio file: all that screenshots need. The file it
// writes goes to the page as a download once the frame is over.
extern "C" SDL_RWops* SDL_RWFromFP(void* fp, SDL_bool autoclose)
{
    SDL_RWops* stream = static_cast<SDL_RWops*>(std::calloc(1, sizeof(SDL_RWops)));
    if (stream == nullptr)
        return nullptr;
    FILE* file = static_cast<FILE*>(fp);
    stream->write = stdio_write;
    stream->close = stdio_close;
    stream->hidden.unknown.data1 = new StdioStream{file, autoclose == SDL_TRUE};
    web_note_file(fileno(file));
    return stream;
}

// The BMP that SDL 1.2 writes for a 32-bit surface without alpha: 24-bit
// BGR rows, bottom row first, with the same header fields.
extern "C" int SDL_SaveBMP_RW(SDL_Surface* surface, SDL_RWops* stream, int freedst)
{
    const SDL_PixelFormat* f = surface->format;
    int status = -1;
    if (f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF) {
        const int w = surface->w, h = surface->h;
        const int pitch = (w * 3 + 3) & ~3;
        Uint8 header[54] = {'B', 'M'};
        put32(header + 2, 54 + pitch * h);
        put32(header + 10, 54);
        put32(header + 14, 40);
        put32(header + 18, w);
        put32(header + 22, h);
        put16(header + 26, 1);
        put16(header + 28, 24);
        put32(header + 34, pitch * h);
        bool written = stream->write(stream, header, sizeof header, 1) == 1;
        std::string row(pitch, '\0');
        for (int y = h - 1; written && y >= 0; --y) {
            const Uint32* pixels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = static_cast<char>(pixels[x] & 0xFF);
                row[3 * x + 1] = static_cast<char>((pixels[x] >> 8) & 0xFF);
                row[3 * x + 2] = static_cast<char>((pixels[x] >> 16) & 0xFF);
            }
            written = stream->write(stream, row.data(), pitch, 1) == 1;
        }
        status = written ? 0 : -1;
    }
    if (freedst)
        stream->close(stream);
    return status;
}
