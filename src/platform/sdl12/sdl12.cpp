// The stand-in's SDL 1.2 core: start-up, errors, ticks, the event queue and
// the key state, the game's 32-bit surfaces, and the streams that load sounds
// and write screenshots.

#include "sdl12.h"
#include "sdl12_error.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <thread>

namespace {

// SDL 1.2's queue holds this many events; a push beyond them fails.
const size_t EVENT_QUEUE_SIZE = 128;

// The last failure's text. Successful calls do not clear it, so it means something only right
// after a call has reported failure.
std::string ERROR_TEXT;
std::string CAPTION;
std::deque<SDL_Event> EVENTS;
// SDL_GetKeyState() hands out this very array, so a caller's pointer stays good and sees later key
// changes without asking again.
Uint8 KEYS[SDLK_LAST];
// The event types that SDL_EventState turned away; none at first.
bool EVENT_IGNORED[SDL_NUMEVENTS];
int CURSOR_SHOWN = SDL_ENABLE;
// The files a platform serves from memory (sdl12_file), by name.
std::map<std::string, std::string> FILES;

// The static is set once, by whichever call comes first; SDL_InitSubSystem() calls this for that
// effect alone. SDL_Quit() does not restart the clock.
std::chrono::steady_clock::time_point ticks_start()
{
    // The clock starts at its first reading, as SDL's starts at SDL_Init.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Returns the new position from the start of the stream, whatever `whence` was, or -1 with the
// error text set.
int stdio_seek(SDL_RWops* stream, int offset, int whence)
{
    std::FILE* file = stream->hidden.stdio.fp;
    if (std::fseek(file, offset, whence) != 0) {
        sdl12_set_error("Error seeking in datastream");
        return -1;
    }
    return static_cast<int>(std::ftell(file));
}

// Counts whole items, not bytes. 0 means the end of the data or an empty request, and -1 only an
// error before the first whole item; an error after some items still returns their number.
int stdio_read(SDL_RWops* stream, void* data, int size, int count)
{
    if (size <= 0 || count <= 0)
        return 0;
    const size_t read = std::fread(data, static_cast<size_t>(size), static_cast<size_t>(count), stream->hidden.stdio.fp);
    if (read == 0 && std::ferror(stream->hidden.stdio.fp)) {
        sdl12_set_error("Error reading from datastream");
        return -1;
    }
    return static_cast<int>(read);
}

int stdio_write(SDL_RWops* stream, const void* data, int size, int count)
{
    if (size <= 0 || count <= 0)
        return 0;
    const size_t written =
        std::fwrite(data, static_cast<size_t>(size), static_cast<size_t>(count), stream->hidden.stdio.fp);
    if (written == 0 && std::ferror(stream->hidden.stdio.fp)) {
        sdl12_set_error("Error writing to datastream");
        return -1;
    }
    return static_cast<int>(written);
}

// The wrapper is deleted even when closing the file fails, so the stream must not be used again
// whatever the status. Without autoclose the FILE stays open and remains the caller's.
int stdio_close(SDL_RWops* stream)
{
    int status = 0;
    if (stream->hidden.stdio.autoclose && std::fclose(stream->hidden.stdio.fp) != 0) {
        sdl12_set_error("Error writing to datastream");
        status = -1;
    }
    delete stream;
    return status;
}

void put16(Uint8* at, Uint32 value)
{
    at[0] = value & 0xFF;
    at[1] = (value >> 8) & 0xFF;
}

// Low byte first whatever the host's byte order, as BMP needs: 0x00010203 is stored as 03 02 01
// 00.
void put32(Uint8* at, Uint32 value)
{
    put16(at, value);
    put16(at + 2, value >> 16);
}

bool game_format(const SDL_PixelFormat* f)
{
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF;
}

}  // namespace

void sdl12_set_error(const std::string& text)
{
    ERROR_TEXT = text;
}

int SDL_Init(Uint32 flags)
{
    return SDL_InitSubSystem(flags);
}

int SDL_InitSubSystem(Uint32)
{
    ticks_start();
    return 0;
}

void SDL_QuitSubSystem(Uint32) {}

// Puts back the queue, the keys, the ignored event types and the cursor. The caption, the error
// text and the files served from memory outlive it.
void SDL_Quit()
{
    EVENTS.clear();
    std::fill(std::begin(KEYS), std::end(KEYS), 0);
    std::fill(std::begin(EVENT_IGNORED), std::end(EVENT_IGNORED), false);
    CURSOR_SHOWN = SDL_ENABLE;
}

char* SDL_GetError()
{
    // Points into ERROR_TEXT itself, so the text must be copied if it is needed after another
    // error is set.
    return &ERROR_TEXT[0];
}

Uint32 SDL_GetTicks()
{
    const auto passed = std::chrono::steady_clock::now() - ticks_start();
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; unsigned
    // differences between two readings stay right across the wrap.
    return static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(passed).count());
}

void SDL_Delay(Uint32 ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Returns the setting from before the call. A value that is neither SDL_ENABLE nor SDL_DISABLE
// changes nothing, which makes it a query.
int SDL_ShowCursor(int toggle)
{
    const int shown = CURSOR_SHOWN;
    if (toggle == SDL_ENABLE || toggle == SDL_DISABLE)
        CURSOR_SHOWN = toggle;
    return shown;
}

void SDL_WM_SetCaption(const char* title, const char*)
{
    CAPTION = title != nullptr ? title : "";
}

const char* sdl12_caption()
{
    return CAPTION.c_str();
}

int SDL_PollEvent(SDL_Event* event)
{
    if (EVENTS.empty())
        return 0;
    // With a null pointer the call only tells whether an event waits; the event stays queued for
    // the next real poll.
    if (event != nullptr) {
        *event = EVENTS.front();
        EVENTS.pop_front();
    }
    return 1;
}

// With 128 places and one kept free, the 127th event still fits and the 128th is refused with -1.
// Ignored types are not filtered here; sdl12_key() asks SDL_EventState() before it pushes.
int SDL_PushEvent(SDL_Event* event)
{
    // One place is kept free, as in SDL 1.2's ring.
    if (EVENTS.size() + 1 >= EVENT_QUEUE_SIZE) {
        sdl12_set_error("Event queue is full");
        return -1;
    }
    EVENTS.push_back(*event);
    return 0;
}

Uint8 SDL_EventState(Uint8 type, int state)
{
    // The type indexes EVENT_IGNORED, so a number past its end must be turned away before the
    // lookup.
    if (type >= SDL_NUMEVENTS)
        return SDL_IGNORE;
    // Read before the change, because callers get the previous state; SDL_QUERY passes both tests
    // below and changes nothing.
    const Uint8 was = EVENT_IGNORED[type] ? SDL_IGNORE : SDL_ENABLE;
    if (state == SDL_ENABLE || state == SDL_IGNORE)
        EVENT_IGNORED[type] = state == SDL_IGNORE;
    // Ignoring a type drops those already queued, as SDL 1.2 does.
    if (state == SDL_IGNORE) {
        EVENTS.erase(std::remove_if(EVENTS.begin(), EVENTS.end(), [type](const SDL_Event& e) { return e.type == type; }),
                     EVENTS.end());
    }
    return was;
}

Uint8* SDL_GetKeyState(int* numkeys)
{
    if (numkeys != nullptr)
        *numkeys = SDLK_LAST;
    return KEYS;
}

void sdl12_key(SDLKey key, bool down)
{
    // A key already in the wanted state is dropped, so holding a key queues one SDL_KEYDOWN
    // however often the platform reports it.
    if (key <= SDLK_UNKNOWN || key >= SDLK_LAST || (KEYS[key] != 0) == down)
        return;
    // The state changes before the event is queued and whether or not it gets in, so
    // SDL_GetKeyState() stays right when the type is ignored or the queue is full.
    KEYS[key] = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    if (SDL_EventState(event.type, SDL_QUERY) == SDL_ENABLE)
        SDL_PushEvent(&event);
}

SDL_Surface* sdl12_surface_new(int width, int height)
{
    if (width <= 0 || height <= 0) {
        sdl12_set_error("Invalid surface size");
        return nullptr;
    }
    // Both records start zeroed, and the fields not set below rely on it: the colour losses, the
    // blue shift and the alpha mask must be 0 for SDL_MapRGB().
    SDL_Surface* surface = new SDL_Surface();
    SDL_PixelFormat* f = new SDL_PixelFormat();
    f->BitsPerPixel = 32;
    f->BytesPerPixel = 4;
    f->Rmask = 0x00FF0000;
    f->Gmask = 0x0000FF00;
    f->Bmask = 0x000000FF;
    f->Rshift = 16;
    f->Gshift = 8;
    // No alpha channel: SDL 1.2 counts all its bits lost.
    f->Aloss = 8;
    f->alpha = SDL_ALPHA_OPAQUE;
    surface->flags = SDL_SWSURFACE;
    surface->format = f;
    surface->w = width;
    surface->h = height;
    surface->pitch = static_cast<Uint16>(width * 4);
    // The trailing parentheses zero the pixels, so a new surface is black. The type must match the
    // delete[] in sdl12_surface_free().
    surface->pixels = new Uint32[static_cast<size_t>(width) * static_cast<size_t>(height)]();
    surface->clip_rect.w = static_cast<Uint16>(width);
    surface->clip_rect.h = static_cast<Uint16>(height);
    surface->refcount = 1;
    return surface;
}

// Frees the pixels and the format along with the surface, without looking at the reference count.
// Only for surfaces from sdl12_surface_new(), whose parts are allocated to match; null is ignored.
void sdl12_surface_free(SDL_Surface* surface)
{
    if (surface == nullptr)
        return;
    delete[] static_cast<Uint32*>(surface->pixels);
    delete surface->format;
    delete surface;
}

// Nothing of the stand-in's surfaces lives elsewhere: a lock only counts.
int SDL_LockSurface(SDL_Surface* surface)
{
    ++surface->locked;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface* surface)
{
    if (surface->locked > 0)
        --surface->locked;
}

Uint32 SDL_MapRGB(const SDL_PixelFormat* const format, const Uint8 r, const Uint8 g, const Uint8 b)
{
    // Each channel loses its surplus low bits, then moves to its place. In the game's format
    // nothing is lost, so 0x12, 0x34, 0x56 give 0x00123456.
    return (static_cast<Uint32>(r) >> format->Rloss << format->Rshift) |
           (static_cast<Uint32>(g) >> format->Gloss << format->Gshift) |
           (static_cast<Uint32>(b) >> format->Bloss << format->Bshift) | format->Amask;
}

// Fills the part of the rectangle inside the clip, or the whole clip when `rect` is null. With a
// clip starting at 0, a rectangle at x -5 and 10 wide is filled from 0 to 5, and comes back with x
// 0 and w 5.
int SDL_FillRect(SDL_Surface* surface, SDL_Rect* rect, Uint32 color)
{
    if (surface->format->BytesPerPixel != 4) {
        sdl12_set_error("Only 32-bit surfaces can be filled");
        return -1;
    }
    const SDL_Rect& clip = surface->clip_rect;
    int left = clip.x, top = clip.y, right = clip.x + clip.w, bottom = clip.y + clip.h;
    if (rect != nullptr) {
        left = std::max(left, static_cast<int>(rect->x));
        top = std::max(top, static_cast<int>(rect->y));
        right = std::min(right, rect->x + rect->w);
        bottom = std::min(bottom, rect->y + rect->h);
        // A rectangle wholly outside the clip would end before it starts. In a clip 640 wide, x
        // 700 gives left 700 and right 640; raising right to 700 makes the width 0 instead of a
        // negative number wrapped into Uint16.
        right = std::max(left, right);
        bottom = std::max(top, bottom);
        // SDL 1.2 hands back the rectangle it filled.
        rect->x = static_cast<Sint16>(left);
        rect->y = static_cast<Sint16>(top);
        rect->w = static_cast<Uint16>(right - left);
        rect->h = static_cast<Uint16>(bottom - top);
    }
    for (int y = top; y < bottom; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        std::fill(row + left, row + std::max(left, right), color);
    }
    return 0;
}

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode)
{
    if (file == nullptr || *file == '\0' || mode == nullptr || *mode == '\0') {
        sdl12_set_error("SDL_RWFromFile(): No file or no mode specified");
        return nullptr;
    }
    const auto served = FILES.find(file);
    // Served bytes win over a file of the same name on disk, but only for modes that start with r;
    // writing goes to the disk. fmemopen reads the stored string in place, so that entry must not
    // be replaced while a stream on it is open.
    std::FILE* fp = served != FILES.end() && mode[0] == 'r'
                        ? fmemopen(served->second.data(), served->second.size(), "rb")
                        : std::fopen(file, mode);
    if (fp == nullptr) {
        sdl12_set_error(std::string("Couldn't open ") + file);
        return nullptr;
    }
    // Autoclose is on because nobody else holds this FILE; closing the stream must close it too.
    return SDL_RWFromFP(fp, 1);
}

SDL_RWops* SDL_RWFromFP(std::FILE* fp, int autoclose)
{
    SDL_RWops* stream = new SDL_RWops();
    stream->seek = stdio_seek;
    stream->read = stdio_read;
    stream->write = stdio_write;
    stream->close = stdio_close;
    stream->hidden.stdio.fp = fp;
    stream->hidden.stdio.autoclose = autoclose;
    return stream;
}

// The BMP that SDL 1.2 writes for a 32-bit surface without alpha: 24-bit BGR
// rows, bottom row first, each padded to four bytes.
int SDL_SaveBMP_RW(SDL_Surface* surface, SDL_RWops* stream, int freedst)
{
    int status = -1;
    if (stream == nullptr) {
        sdl12_set_error("SDL_SaveBMP_RW(): no stream");
        return -1;
    }
    if (!game_format(surface->format)) {
        sdl12_set_error("Only 32-bit RGB surfaces are saved");
    } else {
        const int w = surface->w, h = surface->h;
        // Rounds the row up to a multiple of four: a width of 5 needs 15 bytes, and 18 with its
        // low two bits cleared gives 16.
        const int pitch = (w * 3 + 3) & ~3;
        Uint8 header[54] = {'B', 'M'};
        put32(header + 2, static_cast<Uint32>(54 + pitch * h));
        // The pixels start after the 14-byte file header and the 40-byte info header that follows
        // it.
        put32(header + 10, 54);
        put32(header + 14, 40);
        put32(header + 18, static_cast<Uint32>(w));
        put32(header + 22, static_cast<Uint32>(h));
        put16(header + 26, 1);
        put16(header + 28, 24);
        put32(header + 34, static_cast<Uint32>(pitch * h));
        bool written = stream->write(stream, header, sizeof header, 1) == 1;
        // One buffer serves every row. The loop below writes only the first 3 * w bytes, so the
        // padding at the end keeps its zeros.
        std::string row(static_cast<size_t>(pitch), '\0');
        for (int y = h - 1; written && y >= 0; --y) {
            const Uint32* pixels =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = static_cast<char>(pixels[x] & 0xFF);
                row[3 * x + 1] = static_cast<char>((pixels[x] >> 8) & 0xFF);
                row[3 * x + 2] = static_cast<char>((pixels[x] >> 16) & 0xFF);
            }
            written = stream->write(stream, row.data(), pitch, 1) == 1;
        }
        status = written ? 0 : -1;
    }
    // Runs for a refused format too, so a caller that passed `freedst` never has to close the
    // stream. Buffered bytes may reach the disk only now, so a failed close makes the whole save
    // fail.
    if (freedst && stream->close(stream) != 0)
        status = -1;
    return status;
}

// Keeps its own copy of the bytes for SDL_RWFromFile(), which looks the name up exactly as given
// here; a second call with the same name replaces the first.
void sdl12_file(const char* name, const std::string& bytes)
{
    FILES[name] = bytes;
}
