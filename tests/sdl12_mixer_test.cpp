// The stand-in's mixer against SDL_mixer's, over every committed flight: the
// mixer's channels start, loop, fade and stop on the same frames, and the
// samples are the same but within fades (mix_trace and mix_trace_standin).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The game's rate, frame rate and fade (game.cpp, misc.h, game.h); the WAVs
// are 16-bit stereo at that rate, so SDL_mixer keeps their samples unchanged
// (mix_trace refuses to run when SDL_mixer opens anything else).
const int RATE = 22050;
const int FRAME_RATE = 30;
const int FADE_MS = 666;
const int MAX_VOLUME = 128;
const int FRAME_SAMPLES = 2 * RATE / FRAME_RATE;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The loudest sample of a 16-bit WAV's data.
int loudest_sample(const fs::path& path)
{
    const std::string file = read_file(path);
    const size_t data = file.find("data");
    int loudest = 0;
    for (size_t at = data + 8; data != std::string::npos && at + 1 < file.size(); at += 2) {
        const int sample = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8));
        loudest = std::max(loudest, std::abs(sample));
    }
    return loudest;
}

// Within a fade SDL_mixer sets the channel's volume once per buffer, from its
// clock at the buffer's start; the stand-in lowers it on every sample by the
// same clock and line, the same at a buffer's first sample. A frame's last
// sample comes 734 / 22050 s = 33.3 ms after its first, at most 34 of the
// clock's whole milliseconds later, so the stand-in's volume is at most
// ceil(128 * 34 / 666) = 7 steps below SDL_mixer's. Each side scales a sample
// s by its volume and truncates, so they differ by at most |s| * 7 / 128 + 1:
// 567 for the engine, the one sound the game fades. Channels add, and the
// clipping only brings sums closer, so fading channels add their bounds.
int fade_bound(int loudest)
{
    const int buffer_ms = (FRAME_SAMPLES / 2 - 1) * 1000 / RATE + 1;
    const int volume_steps = (MAX_VOLUME * buffer_ms + FADE_MS - 1) / FADE_MS;
    return loudest * volume_steps / MAX_VOLUME + 1;
}

struct Trace {
    std::vector<std::string> states;
    std::vector<int16_t> samples;
};

// Runs `program` on the flight; its exit status, the trace filled on success.
int run_trace(const std::string& program, const fs::path& flight, const fs::path& out, Trace& trace)
{
    const fs::path raw = out.string() + ".raw";
    const fs::path states = out.string() + ".states";
    const std::string command = "'" + program + "' '" + flight.string() + "' '" + raw.string() + "' > '" + states.string() + "'";
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    if (WEXITSTATUS(status) != 0)
        return WEXITSTATUS(status);
    std::istringstream lines(read_file(states));
    for (std::string line; std::getline(lines, line);)
        trace.states.push_back(line);
    const std::string bytes = read_file(raw);
    trace.samples.resize(bytes.size() / 2);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(trace.samples.size() * 2), reinterpret_cast<char*>(trace.samples.data()));
    return 0;
}

std::vector<fs::path> committed_flights()
{
    std::vector<fs::path> flights;
    for (const char* folder : {"data/replays", "tests/flights"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".replay")
                flights.push_back(entry.path());
        }
    }
    std::sort(flights.begin(), flights.end());
    return flights;
}

struct Sdl12MixerTest : testing::Test {
    fs::path dir;

    void SetUp() override
    {
        char name[] = "/tmp/sdl12_mixer_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Sdl12MixerTest, EveryFlightSoundsAsOnSdlMixer)
{
    const std::map<std::string, int> bounds = {
        {"engine", fade_bound(loudest_sample("data/lander_engine.wav"))},
        {"explode", fade_bound(loudest_sample("data/lander_explode.wav"))},
    };
    int measured = 0;
    for (const fs::path& flight : committed_flights()) {
        SCOPED_TRACE(flight.string());
        const std::string name = flight.stem().string();
        Trace sdl;
        Trace standin;
        const int status = run_trace(MIX_TRACE, flight, dir / (name + ".sdl"), sdl);
        if (status == 77)
            GTEST_SKIP() << "SDL has no disk audio driver here";
        ASSERT_EQ(status, 0);
        ASSERT_EQ(run_trace(MIX_TRACE_STANDIN, flight, dir / (name + ".standin"), standin), 0);

        ASSERT_FALSE(sdl.states.empty());
        ASSERT_EQ(sdl.states.size(), standin.states.size());
        for (size_t frame = 0; frame < sdl.states.size(); ++frame)
            ASSERT_EQ(standin.states[frame], sdl.states[frame]) << "channel state, frame " << frame;

        ASSERT_EQ(sdl.samples.size(), sdl.states.size() * FRAME_SAMPLES);
        ASSERT_EQ(standin.samples.size(), sdl.samples.size());
        for (size_t frame = 0; frame < sdl.states.size(); ++frame) {
            // "frame" and "playing fading chunk" for each channel: the bound
            // of the samples mixed after the frame is the fading chunks'.
            std::istringstream state(sdl.states[frame]);
            int index = 0, playing = 0, fading = 0;
            std::string chunk;
            state >> index;
            int bound = 0;
            while (state >> playing >> fading >> chunk)
                bound += fading ? bounds.at(chunk) : 0;
            for (size_t i = frame * FRAME_SAMPLES; i < (frame + 1) * FRAME_SAMPLES; ++i) {
                const int difference = std::abs(standin.samples[i] - sdl.samples[i]);
                measured = std::max(measured, bound > 0 ? difference : 0);
                ASSERT_LE(difference, bound) << "frame " << frame << ", sample " << i - frame * FRAME_SAMPLES;
            }
        }
    }
    std::printf("largest difference within a fade: %d (engine bound %d)\n", measured, bounds.at("engine"));
}

}  // namespace
