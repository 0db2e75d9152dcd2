// Plays a recorded flight headless with its sound, and prints for every frame
// the mixer's channels as the game sees them, then writes the samples mixed
// right after that frame. Built on SDL_mixer (mix_trace, through SDL's disk
// audio driver) and on the SDL stand-in (mix_trace_standin); sdl12_mixer_test
// compares the two.
//   mix_trace FILE.replay SAMPLES.raw > STATES
// A line is the frame's index, then "playing fading chunk" for each of the
// MIX_CHANNELS channels; SAMPLES.raw holds rate / 30 stereo frames of 16-bit
// samples per game frame, left first, in the machine's byte order.
// Exits 77 when SDL gives no disk audio driver.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game.h"
#include "replay_tool.h"

#ifdef MIX_TRACE_STANDIN
#include "sdl12.h"
#endif

namespace {

// What the game last started on each channel (the link wraps the call).
Mix_Chunk* STARTED[MIX_CHANNELS] = {};

const Replay* FLIGHT = nullptr;
int FRAMES = 0;
std::string STATES;
std::vector<Sint16> SAMPLES;

const char* chunk_name(const Mix_Chunk* chunk)
{
    if (chunk != nullptr && chunk == ENGINE_SOUND)
        return "engine";
    if (chunk != nullptr && chunk == EXPLODE_SOUND)
        return "explode";
    return "other";
}

// Advances frame `index` of the flight and notes the channels as the game reads them.
void trace_step(int index)
{
    ReplayFrame frame;
    replay_frame(*FLIGHT, static_cast<size_t>(index), frame);
    replay_apply_frame(frame);
    game_advance();
    STATES += std::to_string(index);
    for (int channel = 0; channel < MIX_CHANNELS; ++channel) {
        const int playing = Mix_Playing(channel);
        const int fading = Mix_FadingChannel(channel);
        char state[32];
        std::snprintf(state, sizeof state, " %d %d %s", playing, fading, playing ? chunk_name(STARTED[channel]) : "-");
        STATES += state;
    }
    STATES += '\n';
}

void trace_keep(const Uint8* stream, int bytes)
{
    const size_t at = SAMPLES.size();
    SAMPLES.resize(at + static_cast<size_t>(bytes) / 2);
    std::memcpy(&SAMPLES[at], stream, static_cast<size_t>(bytes));
}

bool trace_write(const char* path)
{
    std::FILE* file = std::fopen(path, "wb");
    const bool written = file && std::fwrite(SAMPLES.data(), 2, SAMPLES.size(), file) == SAMPLES.size();
    if ((file && std::fclose(file) != 0) || !written) {
        std::fprintf(stderr, "mix_trace: cannot write %s\n", path);
        return false;
    }
    std::fwrite(STATES.data(), 1, STATES.size(), stdout);
    return true;
}

#ifndef MIX_TRACE_STANDIN

// The rate SDL_mixer opened and the stereo frames it has played since the
// first postmix call: SDL_GetTicks answers from them, so that fades run by
// the samples and not by the machine's clock.
std::atomic<int> RATE{0};
// 32 bits: armel has no 64-bit atomics, and they last two days of sound.
std::atomic<Uint32> PLAYED{0};
int BUFFERS = 0;
std::atomic<bool> DONE{false};

// One buffer is one game frame: the frame is advanced inside SDL_mixer's
// postmix call, after the buffer that the previous frame's sound filled.
void trace_postmix(void*, Uint8* stream, int bytes)
{
    if (DONE)
        return;
    const int buffer = BUFFERS++;
    PLAYED += static_cast<Uint32>(bytes) / 4;
    if (bytes != RATE / GAME_FRAME_RATE * 4) {
        std::fprintf(stderr, "mix_trace: the audio buffer holds %d bytes, not one frame's\n", bytes);
        std::exit(1);
    }
    if (buffer > 0)
        trace_keep(stream, bytes);
    if (buffer == FRAMES || !game_running()) {
        FRAMES = buffer;
        DONE = true;
        return;
    }
    trace_step(buffer);
}

#endif

}  // namespace

extern "C" int __real_Mix_PlayChannelTimed(int which, Mix_Chunk* chunk, int loops, int ticks);

extern "C" int __wrap_Mix_PlayChannelTimed(int which, Mix_Chunk* chunk, int loops, int ticks)
{
    const int channel = __real_Mix_PlayChannelTimed(which, chunk, loops, ticks);
    if (channel >= 0 && channel < MIX_CHANNELS)
        STARTED[channel] = chunk;
    return channel;
}

#ifndef MIX_TRACE_STANDIN

// SDL_mixer's clock, in place of SDL's (the executable exports it).
extern "C" Uint32 SDL_GetTicks(void)
{
    const int rate = RATE;
    return rate == 0 ? 0 : static_cast<Uint32>(static_cast<Uint64>(PLAYED) * 1000 / static_cast<Uint64>(rate));
}

extern "C" int __real_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);

// The game's own rate and format, with buffers of one frame.
extern "C" int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int)
{
    RATE = frequency;
    return __real_Mix_OpenAudio(frequency, format, channels, frequency / GAME_FRAME_RATE);
}

int main(int argc, char** argv)
{
    Replay replay;
    if (const int status = replay_tool_load(argc, argv, 2, "mix_trace FILE.replay SAMPLES.raw", replay))
        return status;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    FLIGHT = &replay;
    FRAMES = static_cast<int>(replay_frame_count(replay));
    replay_start(replay.seed);
    char driver[32] = "";
    if (SDL_AudioDriverName(driver, sizeof driver) == nullptr || std::strcmp(driver, "disk") != 0) {
        std::fprintf(stderr, "mix_trace: SDL has no disk audio driver here\n");
        return 77;
    }
    // The WAVs are 16-bit stereo at 22050 Hz: at that rate and format SDL_mixer
    // keeps their samples as they are.
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != RATE || format != AUDIO_S16SYS || channels != 2) {
        std::fprintf(stderr, "mix_trace: SDL_mixer opened %d Hz, format %#x, %d channels\n", rate, format, channels);
        return 1;
    }
    Mix_SetPostMix(trace_postmix, nullptr);
    while (!DONE)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Mix_SetPostMix(nullptr, nullptr);
    game_cleanup();
    return trace_write(argv[2]) ? 0 : 1;
}

#else

int main(int argc, char** argv)
{
    Replay replay;
    if (const int status = replay_tool_load(argc, argv, 2, "mix_trace_standin FILE.replay SAMPLES.raw", replay))
        return status;
    FLIGHT = &replay;
    FRAMES = static_cast<int>(replay_frame_count(replay));
    replay_start(replay.seed);
    const int frames = sdl12_audio_rate() / GAME_FRAME_RATE;
    std::vector<int16_t> buffer(2 * static_cast<size_t>(frames));
    // SDL_mixer's first buffer, mixed before the first frame, starts the clock.
    sdl12_mix(buffer.data(), frames);
    for (int index = 0; index < FRAMES && game_running(); ++index) {
        trace_step(index);
        sdl12_mix(buffer.data(), frames);
        trace_keep(reinterpret_cast<const Uint8*>(buffer.data()), frames * 4);
    }
    game_cleanup();
    return trace_write(argv[2]) ? 0 : 1;
}

#endif
