// Checks the committed sound effects and the tool that makes them.
// MAKE_SOUNDS is the path of the built generator, DATA_DIR the data directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sounds.h"

#ifndef MAKE_SOUNDS
#error "MAKE_SOUNDS must name the make_sounds executable"
#endif
#ifndef DATA_DIR
#error "DATA_DIR must name the data directory"
#endif

namespace fs = std::filesystem;

namespace {

// Compares the two WAV files in the data directory byte for byte with what the generator makes,
// run as a program and called in memory, then measures their format, length, loudness, loop seam
// and fade. The measuring tests go through loadSound, which reads a whole file and has parseWav
// split it into one vector of samples per channel. A fatal assertion leaves only the function it
// stands in, so these helpers fill a Wav passed by reference, and each measuring test checks
// HasFatalFailure before it touches the samples. The order of the names matters, as the in-memory
// test matches them by index.
const char* const kSoundNames[] = {"lander_engine.wav", "lander_explode.wav"};

// A file that cannot be opened gives an empty string rather than an error, so two missing files
// would compare equal.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The uint8_t casts keep a byte of 0x80 or more from being sign-extended over the other one. Bytes
// 22 56 in hex give 0x5622, which is 22050. The caller makes sure that at + 1 is inside the
// string.
uint32_t le16(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8;
}
uint32_t le32(const std::string& s, size_t at) { return le16(s, at) | le16(s, at + 2) << 16; }

struct Wav {
    uint32_t format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    std::vector<std::vector<int>> chan;  // samples per channel
    // Channel 0 can speak for all of them because parseWav refuses a data chunk that ends in the
    // middle of a frame.
    size_t frames() const { return chan.empty() ? 0 : chan[0].size(); }
};

// Walks the RIFF chunks rather than assuming a 44-byte header, so a writer
// that lays the file out differently but validly still passes.
void parseWav(const std::string& bytes, Wav& w) {
    ASSERT_GE(bytes.size(), 12u);
    ASSERT_EQ(bytes.substr(0, 4), "RIFF");
    ASSERT_EQ(bytes.substr(8, 4), "WAVE");
    // The size field leaves out the four-byte id before it and its own four bytes, hence the 8.
    ASSERT_EQ(le32(bytes, 4), bytes.size() - 8) << "RIFF size disagrees with the file size";
    bool haveFmt = false, haveData = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = le32(bytes, at + 4);
        const size_t body = at + 8;
        // Every read of a chunk's body below relies on this bound.
        ASSERT_LE(body + size, bytes.size()) << "chunk " << id << " runs past the end";
        if (id == "fmt ") {
            // The fields read here end at body + 15; a longer fmt chunk is accepted and its extra
            // bytes are skipped.
            ASSERT_GE(size, 16u);
            w.format = le16(bytes, body);
            w.channels = le16(bytes, body + 2);
            w.rate = le32(bytes, body + 4);
            w.byteRate = le32(bytes, body + 8);
            w.blockAlign = le16(bytes, body + 12);
            w.bits = le16(bytes, body + 14);
            haveFmt = true;
        } else if (id == "data") {
            ASSERT_TRUE(haveFmt) << "data chunk before fmt chunk";
            ASSERT_EQ(w.bits, 16u);
            ASSERT_GE(w.channels, 1u);
            // With whole frames only, dealing the samples out by i % channels leaves all channels
            // equally long. In stereo, samples 0, 2, 4 go to channel 0 and 1, 3, 5 to channel 1.
            ASSERT_EQ(size % (2 * w.channels), 0u) << "partial sample frame";
            w.chan.assign(w.channels, {});
            for (size_t i = 0; i < size / 2; ++i)
                w.chan[i % w.channels].push_back(int16_t(le16(bytes, body + 2 * i)));
            haveData = true;
        }
        // RIFF pads a chunk of odd size with one byte that its size does not count: a body at 20
        // of size 5 puts the next chunk at 26, not 25.
        at = body + size + (size & 1);
    }
    ASSERT_TRUE(haveFmt);
    ASSERT_TRUE(haveData);
}

void loadSound(const char* name, Wav& w) {
    const fs::path p = fs::path(DATA_DIR) / name;
    ASSERT_TRUE(fs::exists(p)) << p;
    parseWav(readFile(p), w);
}

// Covers the half-open range from..to, which must not be empty, or the division is by zero. The
// squares are summed as double because two full-scale ones already overflow an int.
double rms(const std::vector<int>& v, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(to - from));
}

// Half of full scale, 16384, gives about -6 dB. An amplitude of 0 gives minus infinity, which
// fails the loudness checks as it should.
double dBFS(double amplitude) { return 20 * std::log10(amplitude / 32768.0); }

// The arguments pass through the shell, so callers quote paths themselves. The result is the raw
// status of std::system, good for comparing with 0 but not an exit code as it stands.
int run(const std::string& args) {
    return std::system(("\"" MAKE_SOUNDS "\" " + args + " >/dev/null 2>&1").c_str());
}

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "vostrel_sounds_XXXXXX").string();
        // mkdtemp writes the final name into tmpl itself. On failure path stays empty, which the
        // test checks and the destructor takes as nothing to remove.
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

TEST(SoundGenerator, ReproducesCommittedFilesByteForByte) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    ASSERT_EQ(run("\"" + dir.path.string() + "\""), 0);
    for (const char* name : kSoundNames) {
        SCOPED_TRACE(name);
        const std::string made = readFile(dir.path / name);
        const std::string committed = readFile(fs::path(DATA_DIR) / name);
        // Without this, a generator that wrote nothing would match a committed file that is
        // missing.
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.size(), committed.size());
        EXPECT_TRUE(made == committed) << "regenerated file differs from the committed one";
    }
}

// The generator as the browser edition calls it, in memory.
TEST(SoundGenerator, MakesTheCommittedFilesInMemory) {
    // Fatal, because the loop indexes kSoundNames by this count and a third sound would read past
    // its end.
    ASSERT_EQ(SOUNDS_COUNT, 2);
    for (int i = 0; i < SOUNDS_COUNT; ++i) {
        SCOPED_TRACE(kSoundNames[i]);
        EXPECT_STREQ(sounds_name(i), kSoundNames[i]);
        const std::string committed = readFile(fs::path(DATA_DIR) / kSoundNames[i]);
        // EXPECT_TRUE on the comparison keeps a failure from printing two whole binary files.
        EXPECT_TRUE(sounds_wav(i) == committed) << "made in memory, it differs from the committed file";
    }
}

TEST(SoundGenerator, ReportsFailureInsteadOfWritingNothing) {
    const struct {
        const char* what;
        std::string args;
    } cases[] = {
        {"no argument", ""},
        {"missing directory", "\"" + (fs::temp_directory_path() / "vostrel_no_such_dir/x").string() + "\""},
        {"two arguments", "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(run(c.args), 0);
    }
}

TEST(SoundFiles, ArePcm16At22050WithSensibleLength) {
    const struct {
        const char* name;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"lander_engine.wav", 0.5, 2.0},
        {"lander_explode.wav", 1.0, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wav w;
        loadSound(c.name, w);
        if (HasFatalFailure()) return;
        EXPECT_EQ(w.format, 1u) << "not integer PCM";
        EXPECT_EQ(w.bits, 16u);
        EXPECT_EQ(w.rate, 22050u);
        EXPECT_TRUE(w.channels == 1 || w.channels == 2) << w.channels;
        EXPECT_EQ(w.blockAlign, w.channels * 2);
        EXPECT_EQ(w.byteRate, w.rate * w.blockAlign);
        const double seconds = double(w.frames()) / 22050.0;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        EXPECT_LT(fs::file_size(fs::path(DATA_DIR) / c.name), 200u * 1024u);
        // A full-scale sample means the mix clipped.
        for (const auto& ch : w.chan)
            for (int s : ch) ASSERT_LT(std::abs(s), 32767) << "clipped sample";
    }
}

// Played looped, the wrap from the last sample to the first must look like
// any other step in the file: no larger jump, and no sudden change of slope.
TEST(EngineSound, LoopsWithoutAClick) {
    Wav w;
    loadSound("lander_engine.wav", w);
    if (HasFatalFailure()) return;
    ASSERT_GE(w.frames(), 4u);
    for (size_t c = 0; c < w.chan.size(); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const std::vector<int>& x = w.chan[c];
        const size_t n = x.size();
        int maxStep = 0, maxBend = 0;
        for (size_t i = 0; i + 1 < n; ++i) maxStep = std::max(maxStep, std::abs(x[i + 1] - x[i]));
        for (size_t i = 0; i + 2 < n; ++i)
            maxBend = std::max(maxBend, std::abs(x[i + 2] - 2 * x[i + 1] + x[i]));
        // The step over the seam, from the last sample to the first, is held to the largest step
        // inside the file.
        EXPECT_LE(std::abs(x[0] - x[n - 1]), maxStep);
        // Two triples of samples straddle the seam, (n-2, n-1, 0) and (n-1, 0, 1), and each gets
        // its own check. A steady climb of -200, -100, 0, 100 across it bends by 0 in both.
        EXPECT_LE(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), maxBend);
        EXPECT_LE(std::abs(x[1] - 2 * x[0] + x[n - 1]), maxBend);
    }
}

TEST(EngineSound, PeaksNearMinus10dBFS) {
    Wav w;
    loadSound("lander_engine.wav", w);
    if (HasFatalFailure()) return;
    int peak = 0;
    for (const auto& ch : w.chan)
        for (int s : ch) peak = std::max(peak, std::abs(s));
    // Allows a peak from about 8231 to 13045, out of 32768.
    EXPECT_NEAR(dBFS(peak), -10.0, 2.0);
}

TEST(ExplosionSound, StartsLoudAndDecaysToSilence) {
    Wav w;
    loadSound("lander_explode.wav", w);
    if (HasFatalFailure()) return;
    const size_t n = w.frames(), tenth = n / 10;
    ASSERT_GT(tenth, 0u);
    for (size_t c = 0; c < w.chan.size(); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const std::vector<int>& x = w.chan[c];
        int firstPeak = 0;
        for (size_t i = 0; i < tenth; ++i) firstPeak = std::max(firstPeak, std::abs(x[i]));
        EXPECT_GT(dBFS(firstPeak), -6.0) << "the blast should hit hard";
        const double head = rms(x, 0, tenth), tail = rms(x, n - tenth, n);
        EXPECT_GT(head, 0.0);
        // A ratio of 100 in amplitude is 40 dB, as 20 * log10(100) = 40.
        EXPECT_LT(tail, head / 100.0) << "tail is not 40 dB below the start";
        EXPECT_EQ(x[n - 1], 0) << "a non-zero last sample clicks when the sound stops";
    }
}

}  // namespace
