// The stand-in's SDL_mixer 1.2: chunks loaded from WAVs into 16-bit stereo,
// and MIX_CHANNELS channels that play, loop, fade out, halt, pause and resume
// as SDL_mixer documents, mixed on demand into the platform's buffer. Its
// clock is the samples mixed since the audio opened.

#include "sdl12.h"
#include "sdl12_error.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Channel {
    Mix_Chunk* chunk = nullptr;
    bool playing = false;
    bool paused = false;
    // Stereo frames into the chunk.
    Uint32 position = 0;
    // Plays left after this one; -1 for ever.
    int loops = 0;
    // Frames before a timed play stops; -1 without a limit.
    long expire = -1;
    bool fading = false;
    // The clock's milliseconds when the fade began, and its length.
    Uint64 fade_start = 0;
    long fade_length = 0;
};

struct Mixer {
    bool open = false;
    int rate = 0;
    // Stereo frames mixed since the audio opened.
    Uint64 mixed = 0;
    Channel channels[MIX_CHANNELS];
};

Mixer MIXER;

Uint32 chunk_frames(const Mix_Chunk* chunk)
{
    return chunk->alen / 4;
}

void channel_halt(Channel& channel)
{
    channel = Channel();
}

bool valid_channel(int which)
{
    return which >= 0 && which < MIX_CHANNELS;
}

Uint32 read_le(const Uint8* at, int bytes)
{
    Uint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// The whole stream, from where it stands to its end.
bool read_all(SDL_RWops* src, std::vector<Uint8>& bytes)
{
    Uint8 block[4096];
    for (;;) {
        const int got = src->read(src, block, 1, sizeof block);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.insert(bytes.end(), block, block + got);
    }
}

// A RIFF WAVE of PCM samples as 16-bit stereo frames at the opened rate.
Mix_Chunk* chunk_from_wav(const std::vector<Uint8>& file)
{
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        sdl12_set_error("Unrecognized sound file type");
        return nullptr;
    }
    const Uint8* fmt = nullptr;
    const Uint8* data = nullptr;
    Uint32 data_size = 0;
    for (size_t at = 12; at + 8 <= file.size();) {
        const Uint32 size = read_le(&file[at + 4], 4);
        const size_t body = at + 8;
        const Uint32 inside = static_cast<Uint32>(std::min<size_t>(size, file.size() - body));
        if (std::memcmp(&file[at], "fmt ", 4) == 0 && inside >= 16)
            fmt = &file[body];
        else if (std::memcmp(&file[at], "data", 4) == 0) {
            data = &file[body];
            data_size = inside;
        }
        // Chunks are padded to even sizes.
        at = body + size + (size & 1);
    }
    if (fmt == nullptr || data == nullptr) {
        sdl12_set_error("Complex WAVE files not supported");
        return nullptr;
    }
    const Uint32 encoding = read_le(fmt, 2);
    const int channels = static_cast<int>(read_le(fmt + 2, 2));
    const int rate = static_cast<int>(read_le(fmt + 4, 4));
    const int bits = static_cast<int>(read_le(fmt + 14, 2));
    if (encoding != 1 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2)) {
        sdl12_set_error("Unknown WAVE data format");
        return nullptr;
    }
    if (rate != MIXER.rate) {
        sdl12_set_error("Sound rate differs from the opened audio's");
        return nullptr;
    }
    const int bytes = bits / 8;
    const Uint32 frames = data_size / static_cast<Uint32>(bytes * channels);
    std::vector<Sint16> samples(static_cast<size_t>(frames) * 2);
    for (Uint32 i = 0; i < frames; ++i) {
        for (int side = 0; side < 2; ++side) {
            const Uint8* at = data + (static_cast<size_t>(i) * channels + (channels == 2 ? side : 0)) * bytes;
            // 8-bit WAVs are unsigned: their middle is silence.
            samples[2 * i + side] = bits == 16 ? static_cast<Sint16>(read_le(at, 2))
                                               : static_cast<Sint16>((at[0] ^ 0x80) << 8);
        }
    }
    Mix_Chunk* chunk = new Mix_Chunk();
    chunk->allocated = 1;
    chunk->alen = frames * 4;
    chunk->abuf = new Uint8[chunk->alen == 0 ? 1 : chunk->alen];
    for (Uint32 i = 0; i < frames * 2; ++i) {
        const Uint16 sample = static_cast<Uint16>(samples[i]);
        chunk->abuf[2 * i] = sample & 0xFF;
        chunk->abuf[2 * i + 1] = sample >> 8;
    }
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

// The clock in milliseconds at stereo frame `frame` since the audio opened.
Uint64 mixer_ms(Uint64 frame)
{
    return frame * 1000 / static_cast<Uint64>(MIXER.rate);
}

// The channel's volume at stereo frame `frame`, 0 to MIX_MAX_VOLUME, as a fade
// out lowers it in a straight line by the clock. SDL_mixer sets it once per
// buffer; here it falls on every frame, and rests at 0 past the fade's end
// until the next mix ends the channel.
int channel_volume(const Channel& channel, Uint64 frame)
{
    long volume = MIX_MAX_VOLUME;
    if (channel.fading) {
        const long elapsed = static_cast<long>(mixer_ms(frame) - channel.fade_start);
        volume = channel.fade_length <= 0 ? 0 : MIX_MAX_VOLUME * std::max(channel.fade_length - elapsed, 0L) / channel.fade_length;
    }
    return static_cast<int>(volume) * channel.chunk->volume / MIX_MAX_VOLUME;
}

// One frame of a channel, the mixer's frame `frame`, added into out[0..1];
// false once the channel stops.
bool channel_mix_frame(Channel& channel, Uint64 frame, Sint16* out)
{
    if (channel.expire == 0) {
        channel_halt(channel);
        return false;
    }
    const int volume = channel_volume(channel, frame);
    const Uint8* at = channel.chunk->abuf + static_cast<size_t>(channel.position) * 4;
    for (int side = 0; side < 2; ++side) {
        const int sample = static_cast<Sint16>(static_cast<Uint16>(at[2 * side] | (at[2 * side + 1] << 8)));
        // Truncated towards zero, then added and clipped, as SDL_MixAudio does.
        const int mixed = out[side] + sample * volume / MIX_MAX_VOLUME;
        out[side] = static_cast<Sint16>(std::clamp(mixed, -32768, 32767));
    }
    if (channel.expire > 0)
        --channel.expire;
    if (++channel.position >= chunk_frames(channel.chunk)) {
        if (channel.loops == 0) {
            channel_halt(channel);
            return false;
        }
        if (channel.loops > 0)
            --channel.loops;
        channel.position = 0;
    }
    return true;
}

long frames_of_ms(long ms)
{
    return ms * MIXER.rate / 1000;
}

}  // namespace

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int)
{
    if (format != AUDIO_S16SYS || channels != 2 || frequency <= 0) {
        sdl12_set_error("Only 16-bit stereo audio is mixed");
        return -1;
    }
    MIXER = Mixer();
    MIXER.open = true;
    MIXER.rate = frequency;
    return 0;
}

void Mix_CloseAudio()
{
    MIXER = Mixer();
}

int sdl12_audio_rate()
{
    return MIXER.rate;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc)
{
    if (src == nullptr) {
        sdl12_set_error("Mix_LoadWAV_RW with NULL src");
        return nullptr;
    }
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> file;
    if (!MIXER.open)
        sdl12_set_error("Audio device hasn't been opened");
    else if (read_all(src, file))
        chunk = chunk_from_wav(file);
    if (freesrc)
        src->close(src);
    return chunk;
}

void Mix_FreeChunk(Mix_Chunk* chunk)
{
    if (chunk == nullptr)
        return;
    for (Channel& channel : MIXER.channels) {
        if (channel.chunk == chunk)
            channel_halt(channel);
    }
    if (chunk->allocated)
        delete[] chunk->abuf;
    delete chunk;
}

int Mix_PlayChannelTimed(int which, Mix_Chunk* chunk, int loops, int ticks)
{
    if (chunk == nullptr) {
        sdl12_set_error("Tried to play a NULL chunk");
        return -1;
    }
    if (!MIXER.open) {
        sdl12_set_error("Audio device hasn't been opened");
        return -1;
    }
    if (which == -1) {
        for (which = 0; which < MIX_CHANNELS && MIXER.channels[which].playing; ++which) {
        }
        if (which == MIX_CHANNELS) {
            sdl12_set_error("No free channels available");
            return -1;
        }
    }
    if (!valid_channel(which)) {
        sdl12_set_error("Invalid channel");
        return -1;
    }
    Channel& channel = MIXER.channels[which];
    channel = Channel();
    // An empty chunk plays nothing and leaves the channel free.
    if (chunk_frames(chunk) == 0)
        return which;
    channel.chunk = chunk;
    channel.playing = true;
    channel.loops = loops;
    channel.expire = ticks > 0 ? frames_of_ms(ticks) : -1;
    return which;
}

int Mix_FadeOutChannel(int which, int ms)
{
    if (which == -1) {
        int started = 0;
        for (int i = 0; i < MIX_CHANNELS; ++i)
            started += Mix_FadeOutChannel(i, ms);
        return started;
    }
    if (!valid_channel(which))
        return 0;
    Channel& channel = MIXER.channels[which];
    // A fade already under way keeps its own pace.
    if (!channel.playing || channel.fading || channel.chunk->volume == 0)
        return 0;
    channel.fading = true;
    channel.fade_start = mixer_ms(MIXER.mixed);
    channel.fade_length = std::max(ms, 0);
    return 1;
}

Mix_Fading Mix_FadingChannel(int which)
{
    if (!valid_channel(which))
        return MIX_NO_FADING;
    return MIXER.channels[which].fading ? MIX_FADING_OUT : MIX_NO_FADING;
}

int Mix_HaltChannel(int which)
{
    for (int i = 0; i < MIX_CHANNELS; ++i) {
        if (which == -1 || which == i)
            channel_halt(MIXER.channels[i]);
    }
    return 0;
}

void Mix_Pause(int which)
{
    for (int i = 0; i < MIX_CHANNELS; ++i) {
        if ((which == -1 || which == i) && MIXER.channels[i].playing)
            MIXER.channels[i].paused = true;
    }
}

void Mix_Resume(int which)
{
    for (int i = 0; i < MIX_CHANNELS; ++i) {
        if ((which == -1 || which == i) && MIXER.channels[i].playing)
            MIXER.channels[i].paused = false;
    }
}

// A paused channel still counts as playing, as SDL_mixer says.
int Mix_Playing(int which)
{
    if (which == -1) {
        int playing = 0;
        for (const Channel& channel : MIXER.channels)
            playing += channel.playing ? 1 : 0;
        return playing;
    }
    return valid_channel(which) && MIXER.channels[which].playing ? 1 : 0;
}

void sdl12_mix(int16_t* out, int frames)
{
    std::fill(out, out + 2 * std::max(frames, 0), 0);
    if (!MIXER.open)
        return;
    const Uint64 now = mixer_ms(MIXER.mixed);
    for (Channel& channel : MIXER.channels) {
        // As SDL_mixer's callback: a fade past its length ends when the mix
        // starts, by the clock that ran on through any pause.
        if (channel.playing && !channel.paused && channel.fading && now - channel.fade_start > static_cast<Uint64>(channel.fade_length))
            channel_halt(channel);
        for (int i = 0; i < frames && channel.playing && !channel.paused; ++i)
            channel_mix_frame(channel, MIXER.mixed + static_cast<Uint64>(i), out + 2 * i);
    }
    MIXER.mixed += static_cast<Uint64>(std::max(frames, 0));
}

void sdl12_channel_get(int which, Sdl12Channel& channel)
{
    const Channel& from = MIXER.channels[which];
    channel.chunk = from.chunk;
    channel.playing = from.playing;
    channel.paused = from.paused;
    channel.position = from.position;
    channel.loops = from.loops;
    channel.expire = from.expire;
    channel.fading = from.fading;
    channel.fade_start = from.fade_start;
    channel.fade_length = from.fade_length;
}

void sdl12_channel_set(int which, const Sdl12Channel& channel)
{
    Channel& to = MIXER.channels[which];
    to.chunk = channel.chunk;
    to.playing = channel.playing;
    to.paused = channel.paused;
    to.position = channel.position;
    to.loops = channel.loops;
    to.expire = static_cast<long>(channel.expire);
    to.fading = channel.fading;
    to.fade_start = channel.fade_start;
    to.fade_length = static_cast<long>(channel.fade_length);
}

uint64_t sdl12_mix_clock()
{
    return MIXER.mixed;
}

void sdl12_set_mix_clock(uint64_t mixed)
{
    MIXER.mixed = mixed;
}

Mix_Chunk* Mix_GetChunk(int which)
{
    return valid_channel(which) && MIXER.channels[which].playing ? MIXER.channels[which].chunk : nullptr;
}

int Mix_Paused(int which)
{
    if (which == -1) {
        int paused = 0;
        for (const Channel& channel : MIXER.channels)
            paused += channel.playing && channel.paused ? 1 : 0;
        return paused;
    }
    return valid_channel(which) && MIXER.channels[which].playing && MIXER.channels[which].paused ? 1 : 0;
}

int sdl12_channel_volume(int which)
{
    if (!valid_channel(which) || !MIXER.channels[which].playing)
        return 0;
    return channel_volume(MIXER.channels[which], MIXER.mixed);
}
