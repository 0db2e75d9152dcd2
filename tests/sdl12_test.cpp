// The SDL stand-in: its mixer's channel rules on hand-made chunks (play, loop,
// fade, halt, pause, resume, mixing and clipping), its WAV loading, and the
// surface, screenshot, event and key calls the game makes.

#include "sdl12.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// At 1000 frames a second a millisecond is one frame.
const int RATE = 1000;
const int CHANNEL = 1;

// Each test gets a freshly opened mixer and closes it before `bytes` and `chunk` go away. There is
// one buffer behind make_chunk, so a chunk made earlier changes as soon as the next is made; a
// test that needs two at once must copy the samples first.
struct Sdl12Test : testing::Test {
    std::vector<Uint8> bytes;
    Mix_Chunk chunk = {};

    // The arguments ask for signed 16-bit samples in two channels, which is the layout make_chunk
    // writes and mix reads: four bytes a frame.
    void SetUp() override { ASSERT_EQ(Mix_OpenAudio(RATE, AUDIO_S16SYS, 2, 512), 0); }
    void TearDown() override { Mix_CloseAudio(); }

    // A chunk of `frames` stereo frames, both sides `value`.
    Mix_Chunk* make_chunk(int frames, Sint16 value)
    {
        // Clearing keeps the vector's memory, so a channel still playing the last chunk would read
        // the new samples, or freed memory if the vector had to grow. Halt or replay such a
        // channel before mixing again.
        bytes.clear();
        // Two samples a frame, low byte first, which is AUDIO_S16SYS on a little-endian machine.
        // The value -101 is 0xFF9B and goes in as 9B FF; three frames make 12 bytes.
        for (int i = 0; i < 2 * frames; ++i) {
            bytes.push_back(static_cast<Uint8>(static_cast<Uint16>(value) & 0xFF));
            bytes.push_back(static_cast<Uint8>(static_cast<Uint16>(value) >> 8));
        }
        // Zero tells the mixer that the samples are not the chunk's own to free: they belong to
        // `bytes`.
        chunk.allocated = 0;
        chunk.abuf = bytes.data();
        chunk.alen = static_cast<Uint32>(bytes.size());
        chunk.volume = MIX_MAX_VOLUME;
        return &chunk;
    }

    // The left side of the next `frames` frames; checks that both sides agree.
    std::vector<int> mix(int frames)
    {
        // The odd filling value shows up in the result wherever the mixer leaves a sample
        // unwritten, so silence has to be written as zeros to pass.
        std::vector<int16_t> out(2 * frames, 12345);
        sdl12_mix(out.data(), frames);
        std::vector<int> left;
        for (int i = 0; i < frames; ++i) {
            // An ASSERT cannot stand here, since it returns without a value and this function
            // returns a vector.
            EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
            left.push_back(out[2 * i]);
        }
        return left;
    }
};

TEST_F(Sdl12Test, ChannelPlaysLoopsAndStops)
{
    // `loops` counts the repeats after the first pass, -1 meaning no end; `ticks` is the longest
    // playing time in milliseconds, -1 meaning no limit.
    struct Case {
        const char* name;
        int loops;
        int ticks;
        std::vector<int> heard;
        bool playing_after;
    };
    // The chunk is 3 frames long and 8 are mixed. One loop gives 2 * 3 = 6 frames of sound, and a
    // limit of 5 ms cuts an endless loop after 5 frames, in the middle of its second pass.
    const Case cases[] = {
        {"once", 0, -1, {100, 100, 100, 0, 0, 0, 0, 0}, false},
        {"one loop", 1, -1, {100, 100, 100, 100, 100, 100, 0, 0}, false},
        {"for ever", -1, -1, {100, 100, 100, 100, 100, 100, 100, 100}, true},
        {"timed", -1, 5, {100, 100, 100, 100, 100, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Mix_PlayChannelTimed(CHANNEL, make_chunk(3, 100), c.loops, c.ticks), CHANNEL);
        EXPECT_EQ(Mix_Playing(CHANNEL), 1);
        EXPECT_EQ(mix(8), c.heard);
        EXPECT_EQ(Mix_Playing(CHANNEL), c.playing_after ? 1 : 0);
        // The endless case is still playing here and would otherwise run into the next case, whose
        // make_chunk rewrites the samples under it.
        Mix_HaltChannel(CHANNEL);
    }
}

TEST_F(Sdl12Test, FadeOutLowersTheVolumeInAStraightLineThenHalts)
{
    // The endless loop keeps the chunk from running out, so whatever silence follows comes from
    // the fade.
    Mix_PlayChannelTimed(CHANNEL, make_chunk(10, 1000), -1, -1);
    // Two frames go by first, so the fade starts at 2 ms on the clock and must be measured from
    // its own call, not from the start of play.
    EXPECT_EQ(mix(2), (std::vector<int>{1000, 1000}));
    EXPECT_EQ(Mix_FadingChannel(CHANNEL), MIX_NO_FADING);
    EXPECT_EQ(Mix_FadeOutChannel(CHANNEL, 4), 1);
    EXPECT_EQ(Mix_FadingChannel(CHANNEL), MIX_FADING_OUT);
    // A fade under way keeps its own pace.
    EXPECT_EQ(Mix_FadeOutChannel(CHANNEL, 100), 0);
    // With t ms of the 4 gone the volume is 128 * (4 - t) / 4, that is 128, 96, 64, 32 and then 0.
    // The second frame is thus 1000 * 96 / 128 = 750.
    EXPECT_EQ(mix(6), (std::vector<int>{1000, 750, 500, 250, 0, 0}));
    // As SDL_mixer's callback, the mix that starts past the fade's length ends it.
    EXPECT_EQ(Mix_Playing(CHANNEL), 1);
    EXPECT_EQ(Mix_FadingChannel(CHANNEL), MIX_FADING_OUT);
    EXPECT_EQ(mix(1), (std::vector<int>{0}));
    EXPECT_EQ(Mix_Playing(CHANNEL), 0);
    EXPECT_EQ(Mix_FadingChannel(CHANNEL), MIX_NO_FADING);
    // A silent channel has nothing to fade.
    EXPECT_EQ(Mix_FadeOutChannel(CHANNEL, 4), 0);
}

// SDL_mixer fades by its clock, which runs on while a channel is paused: a
// resumed channel takes up the fade where the clock has brought it, or ends.
TEST_F(Sdl12Test, APausedChannelsFadeRunsOnByTheClock)
{
    struct Case {
        const char* name;
        int paused_ms;
        std::vector<int> resumed;
        int playing_after;
    };
    // One frame is heard before the pause. A pause of 1 ms brings the clock to 2 of the fade's 4
    // ms, so the sound returns at 1000 * 2 / 4 = 500; after 10 ms it stands at 11, past the end,
    // and the channel halts without a sound.
    const Case cases[] = {
        {"within the fade", 1, {500, 250}, 1},
        {"past its end", 10, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mix_PlayChannelTimed(CHANNEL, make_chunk(10, 1000), -1, -1);
        Mix_FadeOutChannel(CHANNEL, 4);
        EXPECT_EQ(mix(1), (std::vector<int>{1000}));
        Mix_Pause(CHANNEL);
        // Mixing is what moves the clock here, so asking for `paused_ms` frames of silence is also
        // how the time of the pause passes.
        EXPECT_EQ(mix(c.paused_ms), std::vector<int>(c.paused_ms, 0));
        EXPECT_EQ(Mix_Playing(CHANNEL), 1);
        EXPECT_EQ(Mix_FadingChannel(CHANNEL), MIX_FADING_OUT);
        Mix_Resume(CHANNEL);
        EXPECT_EQ(mix(2), c.resumed);
        EXPECT_EQ(Mix_Playing(CHANNEL), c.playing_after);
        Mix_HaltChannel(CHANNEL);
    }
}

TEST_F(Sdl12Test, HaltSilencesAndEndsAFade)
{
    Mix_PlayChannelTimed(CHANNEL, make_chunk(10, 100), -1, -1);
    // Nothing is mixed between the start of this 50 ms fade and the halt, so it is the halt that
    // has to clear the fading state.
    Mix_FadeOutChannel(CHANNEL, 50);
    Mix_HaltChannel(CHANNEL);
    EXPECT_EQ(Mix_Playing(CHANNEL), 0);
    EXPECT_EQ(Mix_FadingChannel(CHANNEL), MIX_NO_FADING);
    EXPECT_EQ(mix(3), (std::vector<int>{0, 0, 0}));
    // Played again, it starts at full volume from the chunk's start.
    Mix_PlayChannelTimed(CHANNEL, make_chunk(2, 100), 0, -1);
    EXPECT_EQ(mix(3), (std::vector<int>{100, 100, 0}));
}

TEST_F(Sdl12Test, PauseHoldsTheChannelWhereItIsAndResumeGoesOn)
{
    // Of the chunk's 4 frames one is heard before the pause. The 3 frames mixed during it must not
    // use up any samples, so 3 are left after the resume and then silence.
    Mix_PlayChannelTimed(CHANNEL, make_chunk(4, 100), 0, -1);
    EXPECT_EQ(mix(1), (std::vector<int>{100}));
    Mix_Pause(CHANNEL);
    EXPECT_EQ(mix(3), (std::vector<int>{0, 0, 0}));
    // Paused still counts as playing.
    EXPECT_EQ(Mix_Playing(CHANNEL), 1);
    Mix_Resume(CHANNEL);
    EXPECT_EQ(mix(5), (std::vector<int>{100, 100, 100, 0, 0}));
    // A pause of a silent channel is forgotten when it plays again.
    Mix_Pause(CHANNEL);
    Mix_PlayChannelTimed(CHANNEL, make_chunk(1, 100), 0, -1);
    EXPECT_EQ(mix(1), (std::vector<int>{100}));
}

TEST_F(Sdl12Test, ChannelsAddAndClip)
{
    struct Case {
        const char* name;
        Sint16 a, b;
        int heard;
    };
    // The sum must be formed in more than 16 bits and then limited: 30000 + 30000 = 60000 becomes
    // 32767, where wrapping round would give -5536.
    const Case cases[] = {
        {"sum", 1000, -300, 700},
        {"clipped high", 30000, 30000, 32767},
        {"clipped low", -30000, -30000, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Uint8> first;
        Mix_PlayChannelTimed(0, make_chunk(1, c.a), 0, -1);
        // The samples of `a` have to be copied out before the second make_chunk overwrites them
        // with `b`.
        first = bytes;
        Mix_Chunk other = chunk;
        other.abuf = first.data();
        Mix_PlayChannelTimed(1, make_chunk(1, c.b), 0, -1);
        // Channel 0 was started on the shared buffer, which holds `b` by now. Starting it again on
        // the copy, before anything is mixed, puts `a` and `b` side by side in the one frame
        // heard.
        Mix_PlayChannelTimed(0, &other, 0, -1);
        EXPECT_EQ(mix(1), (std::vector<int>{c.heard}));
    }
}

TEST_F(Sdl12Test, ChunkVolumeScalesTowardsZero)
{
    // Half volume makes -101 * 64 / 128 = -50.5, which division truncates to -50. An arithmetic
    // shift would round down to -51.
    Mix_Chunk* quiet = make_chunk(1, -101);
    // This comes after make_chunk, which sets the volume back to full.
    quiet->volume = MIX_MAX_VOLUME / 2;
    Mix_PlayChannelTimed(CHANNEL, quiet, 0, -1);
    EXPECT_EQ(mix(1), (std::vector<int>{-50}));
}

TEST_F(Sdl12Test, FirstFreeChannelAndItsLimits)
{
    // No frame is mixed in this test, so the channels stay taken until they are halted, and all of
    // them can share one chunk.
    Mix_Chunk* c = make_chunk(5, 1);
    for (int i = 0; i < MIX_CHANNELS; ++i)
        EXPECT_EQ(Mix_PlayChannelTimed(-1, c, 0, -1), i);
    // With every channel taken, -1 finds none free and the call is refused; no sound is cut off to
    // make room.
    EXPECT_EQ(Mix_PlayChannelTimed(-1, c, 0, -1), -1);
    EXPECT_EQ(Mix_Playing(-1), MIX_CHANNELS);
    // Channels count from 0, so MIX_CHANNELS is the first number past the last one.
    EXPECT_EQ(Mix_PlayChannelTimed(MIX_CHANNELS, c, 0, -1), -1);
    EXPECT_EQ(Mix_PlayChannelTimed(0, nullptr, 0, -1), -1);
    Mix_HaltChannel(-1);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(Sdl12Test, NothingIsMixedWhenTheAudioIsClosed)
{
    Mix_PlayChannelTimed(CHANNEL, make_chunk(5, 100), 0, -1);
    // TearDown closes the audio a second time after this, so closing it when it is already closed
    // must do no harm.
    Mix_CloseAudio();
    EXPECT_EQ(mix(2), (std::vector<int>{0, 0}));
    EXPECT_EQ(Mix_PlayChannelTimed(CHANNEL, make_chunk(5, 100), 0, -1), -1);
    EXPECT_EQ(sdl12_audio_rate(), 0);
}

// A WAV file of 16-bit samples at `rate`.
std::string write_wav(const char* name, int rate, int channels, const std::vector<Sint16>& samples)
{
    // Appends the low `bytes` bytes of `value`, lowest first, as WAV files store numbers whatever
    // the machine's own order.
    auto put = [](std::string& s, Uint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::string data;
    for (Sint16 sample : samples)
        put(data, static_cast<Uint16>(sample), 2);
    std::string file = "RIFF";
    // The RIFF size leaves out its own 8-byte head: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's head make 36, and the samples follow.
    put(file, static_cast<Uint32>(36 + data.size()), 4);
    file += "WAVEfmt ";
    put(file, 16, 4);
    put(file, 1, 2);
    put(file, static_cast<Uint32>(channels), 2);
    put(file, static_cast<Uint32>(rate), 4);
    // Bytes a second, then bytes a frame: at 1000 Hz in mono these are 2000 and 2.
    put(file, static_cast<Uint32>(rate * channels * 2), 4);
    put(file, static_cast<Uint32>(channels * 2), 2);
    put(file, 16, 2);
    file += "data";
    put(file, static_cast<Uint32>(data.size()), 4);
    file += data;
    const std::string path = testing::TempDir() + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
}

TEST_F(Sdl12Test, MonoWavPlaysOnBothSides)
{
    const std::string path = write_wav("sdl12_mono.wav", RATE, 1, {5, -7});
    Mix_Chunk* loaded = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // Two mono samples take 4 bytes in the file; each is doubled for left and right, which makes
    // 8.
    EXPECT_EQ(loaded->alen, 8u);
    EXPECT_EQ(loaded->volume, MIX_MAX_VOLUME);
    Mix_PlayChannelTimed(CHANNEL, loaded, 0, -1);
    EXPECT_EQ(mix(3), (std::vector<int>{5, -7, 0}));
    Mix_FreeChunk(loaded);
    EXPECT_EQ(Mix_Playing(CHANNEL), 0);
}

TEST_F(Sdl12Test, UnplayableFilesAreRefusedWithAReason)
{
    // This file has twice the mixer's rate. The loader refuses it and does not resample.
    const std::string other_rate = write_wav("sdl12_rate.wav", 2 * RATE, 1, {1});
    EXPECT_EQ(Mix_LoadWAV_RW(SDL_RWFromFile(other_rate.c_str(), "rb"), 1), nullptr);
    EXPECT_STRNE(SDL_GetError(), "");
    EXPECT_EQ(SDL_RWFromFile("/nonexistent/sound.wav", "rb"), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()), "Couldn't open /nonexistent/sound.wav");
    // A file that failed to open reaches the loader as null when the two calls are nested, so null
    // must come back as a plain failure.
    EXPECT_EQ(Mix_LoadWAV_RW(nullptr, 1), nullptr);
}

TEST(Sdl12Surface, FillMapAndClip)
{
    SDL_Surface* surface = sdl12_surface_new(4, 3);
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(SDL_MUSTLOCK(surface));
    EXPECT_EQ(SDL_MapRGB(surface->format, 0x12, 0x34, 0x56), 0x00123456u);
    // The rectangle reaches past the 4 x 3 surface. Two columns and two rows of it lie inside, and
    // the fill writes that clipped size back into `rect`.
    SDL_Rect rect = {2, 1, 5, 5};
    EXPECT_EQ(SDL_FillRect(surface, &rect, 7), 0);
    EXPECT_EQ(rect.w, 2);
    EXPECT_EQ(rect.h, 2);
    const Uint32* pixels = static_cast<const Uint32*>(surface->pixels);
    // Reading 12 pixels in one run relies on rows that follow each other without a gap. Rows 1 and
    // 2 start at 4 and 8, so the filled pixels are 6, 7, 10 and 11.
    const std::vector<Uint32> seen(pixels, pixels + 12);
    EXPECT_EQ(seen, (std::vector<Uint32>{0, 0, 0, 0, 0, 0, 7, 7, 0, 0, 7, 7}));
    sdl12_surface_free(surface);
}

TEST(Sdl12Surface, BmpIsTheOneSdlWrites)
{
    // SDL 1.2's own file for this 3 x 2 picture.
    const std::vector<unsigned char> expected = {
        0x42, 0x4d, 0x4e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00,
        0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0x80, 0x40, 0xf0, 0xa0, 0x50, 0x20, 0xc1, 0x60, 0x00,
        0x00, 0x00, 0x30, 0x20, 0x10, 0x60, 0x40, 0x20, 0x90, 0x60, 0x30, 0x00, 0x00, 0x00};
    SDL_Surface* surface = sdl12_surface_new(3, 2);
    Uint32* pixels = static_cast<Uint32*>(surface->pixels);
    // Each pixel has its own value, so swapped rows or colours would show. The file starts with
    // the bottom row, blue first: pixel 3 is 0x004080C0 and is written as C0 80 40. Rows of 9
    // bytes are filled up to 12.
    for (Uint32 i = 0; i < 6; ++i)
        pixels[i] = 0x00102030u * (i + 1);
    const std::string path = testing::TempDir() + "sdl12_picture.bmp";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The 0 leaves `file` open when the SDL wrapper is freed, so the test closes it itself; the 1
    // has the save free the wrapper.
    EXPECT_EQ(SDL_SaveBMP_RW(surface, SDL_RWFromFP(file, 0), 1), 0);
    std::fclose(file);
    sdl12_surface_free(surface);
    file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The buffer is larger than the 78 bytes expected, so a file with extra bytes at its end would
    // fail the comparison too.
    std::vector<unsigned char> written(200);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_EQ(written, expected);
}

TEST(Sdl12Events, KeysAndQueue)
{
    SDL_Init(SDL_INIT_VIDEO);
    sdl12_key(SDLK_UP, true);
    // A second press of a held key is no event.
    sdl12_key(SDLK_UP, true);
    // The key's state is already up to date here, before any event has been polled.
    EXPECT_EQ(SDL_GetKeyState(nullptr)[SDLK_UP], SDL_PRESSED);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    // The quit goes in between the press and the release, so the order of the polled types shows
    // that pushed events and keys share one queue.
    EXPECT_EQ(SDL_PushEvent(&quit), 0);
    sdl12_key(SDLK_UP, false);
    SDL_Event event;
    std::vector<int> types;
    while (SDL_PollEvent(&event))
        types.push_back(event.type);
    EXPECT_EQ(types, (std::vector<int>{SDL_KEYDOWN, SDL_QUIT, SDL_KEYUP}));
    EXPECT_EQ(SDL_GetKeyState(nullptr)[SDLK_UP], SDL_RELEASED);
    SDL_WM_SetCaption("Vostrel", nullptr);
    EXPECT_STREQ(sdl12_caption(), "Vostrel");
    SDL_Quit();
}

}  // namespace
