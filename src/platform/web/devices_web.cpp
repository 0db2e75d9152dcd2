// The browser's keys and pads as SDL 1.2 gives them: a key event of the page
// is a press or release of the stand-in's key, and a pad of the Gamepad API is
// a stand-in pad with its axes, and its buttons as buttons (the page folds a
// standard pad's D-pad into its stick, as a pad's hat reads natively).

#include "devices_web.h"

#include <emscripten.h>

#include <cstdint>

#include "sdl12.h"

// In web/glue.js: starts the page's key listeners; writes up to `most` pads
// as PAD_WORDS words each and returns how many.
extern "C" {
void web_listen_keys();
int web_pads_read(int32_t* words, int most, int axes);
}

namespace {

// A pad's words: the axes' count, each axis, the buttons' count, the held
// buttons as bits.
constexpr int PAD_WORDS = 3 + SDL12_PAD_AXES;
static_assert(SDL12_PAD_BUTTONS <= 32, "the held buttons fit one word");

// The keys that the page holds down.
bool HELD[SDLK_LAST];

}  // namespace

void devices_web_listen()
{
    static bool listening = false;
    if (!listening)
        web_listen_keys();
    listening = true;
}

void devices_web_hold_keys()
{
    Uint8* keys = SDL_GetKeyState(nullptr);
    for (int key = 0; key < SDLK_LAST; ++key)
        keys[key] = HELD[key] ? SDL_PRESSED : SDL_RELEASED;
}

void devices_web_read_pads()
{
    static int32_t words[SDL12_PADS][PAD_WORDS];
    static Sdl12Pad pads[SDL12_PADS];
    const int count = web_pads_read(&words[0][0], SDL12_PADS, SDL12_PAD_AXES);
    for (int i = 0; i < count; ++i) {
        Sdl12Pad& pad = pads[i];
        pad = Sdl12Pad();
        pad.axes = words[i][0];
        for (int a = 0; a < SDL12_PAD_AXES; ++a)
            pad.axis[a] = static_cast<Sint16>(words[i][1 + a]);
        pad.buttons = words[i][1 + SDL12_PAD_AXES];
        const uint32_t held = static_cast<uint32_t>(words[i][2 + SDL12_PAD_AXES]);
        for (int b = 0; b < SDL12_PAD_BUTTONS; ++b)
            pad.button[b] = (held >> b) & 1;
    }
    sdl12_pads_report(pads, count);
}

// Called by the page for each key pressed or released, as SDL 1.2's key
// symbol (web/glue.js maps the browser's names).
extern "C" EMSCRIPTEN_KEEPALIVE void web_key(int key, int down)
{
    if (key <= SDLK_UNKNOWN || key >= SDLK_LAST)
        return;
    HELD[key] = down != 0;
    sdl12_key(static_cast<SDLKey>(key), down != 0);
}

// Called by the page when it loses the keyboard (the window's focus): what was
// held is let go, as no key's release will come.
extern "C" EMSCRIPTEN_KEEPALIVE void web_keys_released()
{
    for (int key = SDLK_FIRST + 1; key < SDLK_LAST; ++key) {
        if (HELD[key])
            sdl12_key(static_cast<SDLKey>(key), false);
        HELD[key] = false;
    }
}
