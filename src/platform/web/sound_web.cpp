// The stand-in's samples, mixed on the wall clock and handed to the page.

#include "sound_web.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "sdl12.h"

// In web/glue.js: asks for the page's audio at `rate`; plays `frames` stereo
// frames of 16-bit samples.
extern "C" {
void web_audio_open(int rate);
void web_audio_play(const int16_t* samples, int frames);
}

namespace {

// A stall (a hidden tab, a paused main loop) is not caught up: its sound is
// gone, as a device's would be.
constexpr double MOST_MS = 100.0;
constexpr int MOST_FRAMES = 48000 / 10;

double LAST = -1.0;
// Frames due but not yet mixed: a fraction carried from refresh to refresh.
double OWED = 0.0;

}  // namespace

void sound_web_open()
{
    web_audio_open(sdl12_audio_rate());
}

void sound_web_pump(double now)
{
    static int16_t samples[2 * MOST_FRAMES];
    const int rate = sdl12_audio_rate();
    const double passed = LAST < 0.0 ? 0.0 : std::min(now - LAST, MOST_MS);
    LAST = now;
    if (rate <= 0)
        return;
    OWED += passed * rate / 1000.0;
    const int frames = std::min(static_cast<int>(OWED), MOST_FRAMES);
    OWED -= frames;
    if (frames <= 0)
        return;
    sdl12_mix(samples, frames);
    web_audio_play(samples, frames);
}

void sound_web_state(std::string& json, const char* (*name_of)(const Mix_Chunk*))
{
    json = "{";
    for (int which = 0; which < MIX_CHANNELS; ++which) {
        const Mix_Chunk* chunk = Mix_GetChunk(which);
        if (chunk == nullptr)
            continue;
        char line[256];
        std::snprintf(line, sizeof line, "%s\"%d\":{\"sound\":\"%s\",\"paused\":%s,\"fading\":%s,\"gain\":%.4f}",
                      json.size() > 1 ? "," : "", which, name_of(chunk), Mix_Paused(which) ? "true" : "false",
                      Mix_FadingChannel(which) == MIX_FADING_OUT ? "true" : "false",
                      sdl12_channel_volume(which) / static_cast<double>(MIX_MAX_VOLUME));
        json += line;
    }
    json += "}";
}
