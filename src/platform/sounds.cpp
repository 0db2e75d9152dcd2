// The game's two sound effects, made rather than downloaded: the tool that
// writes data/*.wav and the browser edition (which makes them at start-up into
// its in-memory files) share this one generator.
//
// Everything is integer arithmetic with a fixed-seed PRNG, so the output is
// byte-identical on every platform (no libm, no float rounding differences).

#include "sounds.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kChannels = 2;  // the game opens the mixer as 22050 Hz stereo
constexpr int64_t kQ30 = int64_t(1) << 30;

struct XorShift32 {
    uint32_t s;
    explicit XorShift32(uint32_t seed) : s(seed) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Uniform in [-32768, 32767].
    int32_t white() { return int32_t(next() >> 16) - 32768; }
};

// Division truncates toward zero by definition, unlike >> on negatives
// before C++20, so rounding is the same everywhere.
int64_t mulQ30(int64_t a, int64_t b) { return a * b / kQ30; }

// sin(2*pi*phase/2^32) in Q30, from an odd Taylor polynomial on a quarter
// wave (error below 1e-6).
int64_t isin(uint32_t phase) {
    const uint32_t quadrant = phase >> 30;
    int64_t t = int64_t(phase & 0x3FFFFFFFu);  // Q30 position in the quarter
    if (quadrant & 1u) t = kQ30 - t;
    const int64_t t2 = mulQ30(t, t);
    int64_t p = 172272;
    p = -5026995 + mulQ30(p, t2);
    p = 85569306 + mulQ30(p, t2);
    p = -693598668 + mulQ30(p, t2);
    p = 1686629713 + mulQ30(p, t2);
    int64_t v = mulQ30(p, t);
    if (v > kQ30) v = kQ30;
    return (quadrant & 2u) ? -v : v;
}

// Phase of a tone with `cycles` whole periods over `len` samples, at sample n.
// Exact modular arithmetic, so sample len is the same as sample 0.
uint32_t loopPhase(int64_t cycles, int64_t n, int64_t len) {
    const int64_t k = (cycles * n) % len;
    return uint32_t((k << 32) / len);
}

// Moving-sum low-pass that wraps around the buffer end, so a periodic input
// stays exactly periodic.
std::vector<int64_t> circularBox(const std::vector<int64_t>& in, int width) {
    const int n = int(in.size());
    std::vector<int64_t> out(in.size());
    int64_t sum = 0;
    for (int k = 0; k < width; ++k) sum += in[(n - k) % n];
    // The samples entering and leaving the window, wrapped by hand: a division
    // per sample made this the slowest step of the page's start-up.
    int enter = 1 % n, leave = ((1 - width) % n + n) % n;
    for (int i = 0; i < n; ++i) {
        out[i] = sum;
        sum += in[enter];
        sum -= in[leave];
        if (++enter == n) enter = 0;
        if (++leave == n) leave = 0;
    }
    return out;
}

// Scales so the largest magnitude becomes `peak`.
void normalise(std::vector<int64_t>& v, int64_t peak) {
    int64_t m = 0;
    for (int64_t x : v) m = (x < 0 ? -x : x) > m ? (x < 0 ? -x : x) : m;
    if (m == 0) return;
    for (int64_t& x : v) x = x * peak / m;
}

void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

std::string wavBytes(const std::vector<int64_t>& interleaved) {
    const uint32_t dataBytes = uint32_t(interleaved.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, kChannels);
    put32(out, kRate);
    put32(out, kRate * kChannels * 2);
    put16(out, kChannels * 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (int64_t x : interleaved) put16(out, uint32_t(uint16_t(int16_t(x))));
    return out;
}

std::vector<int64_t> whiteNoise(XorShift32& rng, int len) {
    std::vector<int64_t> v(len);
    for (int64_t& x : v) x = rng.white();
    return v;
}

// One second, looped by the game. Every component repeats exactly after
// kRate samples: tones and modulators have whole-Hz frequencies, and the
// noise is filtered circularly, so the last sample runs straight into the first.
std::vector<int64_t> makeEngine() {
    const int len = kRate;
    XorShift32 rng(0x5EED0E17u);

    // Deep roar: three box passes put the bulk of the noise below ~300 Hz.
    std::vector<int64_t> roar = whiteNoise(rng, len);
    for (int w : {29, 23, 17}) roar = circularBox(roar, w);
    normalise(roar, kQ30);
    // Thin hiss on top so it reads as exhaust rather than a pure drone.
    std::vector<int64_t> hiss = circularBox(circularBox(whiteNoise(rng, len), 4), 3);
    normalise(hiss, kQ30);

    // {Hz, relative level in 1/1000}. 41 and 43 Hz beat at 2 Hz for a throb.
    const int tones[][2] = {{41, 1000}, {43, 450}, {82, 550}, {123, 320}, {164, 180}, {205, 90}};

    std::vector<int64_t> mono(len);
    for (int n = 0; n < len; ++n) {
        int64_t tone = 0;
        for (const auto& t : tones) tone += isin(loopPhase(t[0], n, len)) * t[1] / 1000;
        // 7 Hz flutter on the roar, as a rocket's combustion is never steady.
        const int64_t flutter = kQ30 + isin(loopPhase(7, n, len)) / 4;
        const int64_t noise = mulQ30(roar[n], flutter) * 1300 / 1000 + hiss[n] * 250 / 1000;
        mono[n] = tone * 2 / 5 + noise;
    }
    normalise(mono, 10362);  // -10 dBFS peak

    std::vector<int64_t> out;
    out.reserve(size_t(len) * kChannels);
    for (int64_t x : mono)
        for (int c = 0; c < kChannels; ++c) out.push_back(x);
    return out;
}

// About 1.3 s: a bright crack that darkens into a rumble, with a falling
// low thump under it, ending on exact silence.
std::vector<int64_t> makeExplosion() {
    const int len = kRate * 13 / 10;
    const int64_t last = len - 1;
    const int attack = 44;  // 2 ms, so the start is not a hard step

    // Separate noise per channel gives the blast some width.
    XorShift32 rng(0xB1A57u);
    std::vector<int64_t> chan[kChannels];
    for (auto& c : chan) c = whiteNoise(rng, len);

    // One-pole coefficients in Q16: ~4 kHz at the start, ~220 Hz at the end.
    const int64_t aStart = 44500, aEnd = 4100;
    for (auto& c : chan) {
        int64_t y1 = 0, y2 = 0;
        for (int n = 0; n < len; ++n) {
            const int64_t r = (last - n) * 32768 / last;  // 1 -> 0, Q15
            const int64_t a = aEnd + (aStart - aEnd) * (r * r / 32768) / 32768;
            y1 += (c[n] * 256 - y1) * a / 65536;
            y2 += (y1 - y2) * a / 65536;
            c[n] = y2;
        }
        normalise(c, kQ30);
    }

    std::vector<int64_t> out(size_t(len) * kChannels);
    uint32_t phase = 0;
    for (int n = 0; n < len; ++n) {
        const int64_t r = (last - n) * kQ30 / last;  // 1 -> 0, Q30
        const int64_t r2 = mulQ30(r, r);
        const int64_t r3 = mulQ30(r2, r);
        const int64_t ramp = n < attack ? int64_t(n) * kQ30 / attack : kQ30;
        const int64_t env = mulQ30(r3, ramp);
        const int64_t thumpEnv = mulQ30(mulQ30(r3, r3), ramp);

        // Pitch slides from 70 Hz to 28 Hz, in millihertz.
        const int64_t mhz = 28000 + 42000 * r2 / kQ30;
        phase += uint32_t((mhz << 32) / (int64_t(kRate) * 1000));
        const int64_t thump = mulQ30(isin(phase), thumpEnv);

        for (int c = 0; c < kChannels; ++c)
            out[size_t(n) * kChannels + c] = mulQ30(chan[c][n], env) + thump * 3 / 4;
    }
    normalise(out, 31100);  // about -0.45 dBFS peak, right at the start
    return out;
}

}  // namespace

const char* sounds_name(int index)
{
    return index == 0 ? "lander_engine.wav" : "lander_explode.wav";
}

std::string sounds_wav(int index)
{
    return wavBytes(index == 0 ? makeEngine() : makeExplosion());
}

bool sounds_write(const std::string& dir, std::string& failed)
{
    for (int i = 0; i < SOUNDS_COUNT; ++i) {
        const std::string path = dir + "/" + sounds_name(i);
        const std::string bytes = sounds_wav(i);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if ((file && std::fclose(file) != 0) || !written) {
            failed = path;
            return false;
        }
    }
    return true;
}
