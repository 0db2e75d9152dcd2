// ALSA's error lines held back while the game starts, through ALSA's error
// hook, looked up in the library that SDL has already loaded: the game does not
// link ALSA itself, and builds where ALSA is missing.

#include "sound_noise.h"

#include <SDL/SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// ALSA's types, as its error.h declares them.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);
using ErrorText = const char* (*)(int err);

void* ALSA = nullptr;
SetErrorHandler SET_HANDLER = nullptr;
ErrorText ERROR_TEXT = nullptr;
ErrorHandler* CURRENT_HANDLER = nullptr;
ErrorHandler SAVED_HANDLER = nullptr;

// SDL's audio thread may report too once a device is open.
std::mutex HELD_MUTEX;
std::string HELD;

// Each line as ALSA's own handler writes it.
void hold_line(const char* file, int line, const char* function, int err, const char* fmt, ...)
{
    char head[512];
    std::snprintf(head, sizeof head, "ALSA lib %s:%i:(%s) ", file, line, function);
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string whole = std::string(head) + text;
    if (err != 0 && ERROR_TEXT != nullptr)
        whole += std::string(": ") + ERROR_TEXT(err);
    const std::lock_guard<std::mutex> lock(HELD_MUTEX);
    HELD += whole + "\n";
}

bool audio_silent()
{
    char driver[32];
    return SDL_AudioDriverName(driver, sizeof driver) != nullptr && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

void sound_noise_hold()
{
    if (ALSA != nullptr)
        return;
    // Only a library that is there already: loading ALSA here would be a
    // change of its own.
    ALSA = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (ALSA == nullptr)
        return;
    SET_HANDLER = reinterpret_cast<SetErrorHandler>(dlsym(ALSA, "snd_lib_error_set_handler"));
    ERROR_TEXT = reinterpret_cast<ErrorText>(dlsym(ALSA, "snd_strerror"));
    CURRENT_HANDLER = static_cast<ErrorHandler*>(dlsym(ALSA, "snd_lib_error"));
    if (SET_HANDLER == nullptr) {
        dlclose(ALSA);
        ALSA = nullptr;
        return;
    }
    SAVED_HANDLER = CURRENT_HANDLER != nullptr ? *CURRENT_HANDLER : nullptr;
    SET_HANDLER(hold_line);
}

void sound_noise_release()
{
    if (ALSA == nullptr)
        return;
    // Null is ALSA's default handler.
    SET_HANDLER(SAVED_HANDLER);
    std::string held;
    {
        const std::lock_guard<std::mutex> lock(HELD_MUTEX);
        held.swap(HELD);
    }
    if (!audio_silent())
        std::fputs(held.c_str(), stderr);
    dlclose(ALSA);
    ALSA = nullptr;
    SET_HANDLER = nullptr;
    ERROR_TEXT = nullptr;
    CURRENT_HANDLER = nullptr;
}
