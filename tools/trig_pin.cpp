// The game's trigonometry pinned: an FNV-1a hash over each series of values says
// whether a target agrees, and two sums per block of values find the input that
// differs when a block holds one difference.

#include "trig_pin.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "game.h"

namespace {

// Thirty frames a second for four hours: no flight turns or blinks further.
const int TRIG_PIN_FRAMES = 4 * 3600 * 30;
const size_t TRIG_PIN_BLOCK = 65536;

struct TrigBlock {
    uint64_t sum;       // the values' bits, added
    uint64_t weighted;  // each value's bits times its place in the block, from 1
};

struct TrigSeries {
    const char* name;
    uint64_t hash;
    const TrigBlock* blocks;
    size_t block_count;
};

// Made by trig_check --table with glibc 2.36 on x86-64; the same on armel and
// under node.
const TrigBlock TRIG_PIN_ANGLE_BLOCKS[] = {
    {0x7ee1806643af, 0x3f6e67f71b813b3b},
    {0x7edf26f10d57, 0x3f711bfbc4b18345},
    {0x7eda7b2593f7, 0x3f7040a4100722e4},
    {0x7ed9679c6b2e, 0x3f6ed7116b19f9a2},
    {0x7ed5c83aba34, 0x3f6a1dc54349fcb2},
    {0x7ed6429b8ec0, 0x3f695b08bcf5b086},
    {0x7edc279ee71a, 0x3f6e68e0e3d3ce96},
    {0x7edb52683b1c, 0x3f70dd4e924d980c},
    {0x7ec67b10cc55, 0x3f6231b24a042b66},
    {0x7edbb1363b81, 0x3f675b0214224903},
    {0x7ec9a1d19ef2, 0x3f65c4b3ac430de4},
    {0x7ecc48603fe9, 0x3f6822c6dabd1261},
    {0x7eb0f2f75964, 0x3f5573dbb089d1cd},
    {0x7ea9c3a4ecb6, 0x3f574575129e7832},
    {0x7ec7244be686, 0x3f633f71af484044},
    {0x7ecde5464bc2, 0x3f6764464ef0d6d1},
    {0x7ecb6c1a84c7, 0x3f6aa7284a68968c},
    {0x7ed2a98fa102, 0x3f6bb23e0142b9d3},
    {0x7ecd4c17eff8, 0x3f6643242a7eab60},
    {0x7edcd62178ce, 0x3f6d0713f2ce67f1},
    {0x7edb09d159a0, 0x3f704e22a10ae5e3},
    {0x7ed31ee0128e, 0x3f693a03b0505ec2},
    {0x7ed9faa9fd3f, 0x3f688053acb3406b},
    {0x7ee3478f0410, 0x3f70f53203446389},
    {0x7edc6c94f7b6, 0x3f72f912d305c0e1},
    {0x7ed9ddd4bfc2, 0x3f6ed4e8d9273f10},
    {0x2e937c0b1580, 0x88caa93ef941efa},
};
const TrigBlock TRIG_PIN_WAVE_BLOCKS[] = {
    {0x7ef97b42af40, 0x3f7d4334647d3508},
    {0x7ef7bcd26bfb, 0x3f7c413654be5ce5},
    {0x7ef8388b0761, 0x3f7b3bf083b53782},
    {0x7efbacd95f56, 0x3f7c53d68d918731},
    {0x7efab38a7835, 0x3f7cbfd2773f08ee},
    {0x7ef8b1eb068a, 0x3f7d6e04c2f6db37},
    {0x4b258b3e31d6, 0x163c7e61ee1d3202},
};
const TrigSeries TRIG_PIN_SERIES[] = {
    {"lander angles", 0xaebdf18fe361b675, TRIG_PIN_ANGLE_BLOCKS, std::size(TRIG_PIN_ANGLE_BLOCKS)},
    {"nav light", 0xf7ecda0b33cc587f, TRIG_PIN_WAVE_BLOCKS, std::size(TRIG_PIN_WAVE_BLOCKS)},
};

uint32_t trig_pin_bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The lander turns by the rotation step a frame from its launch angle and is
// never normalised. Sums of whole degrees this small are exact in single
// precision, so launch + step * k is the angle after k turns.
float trig_pin_angle(size_t item)
{
    const long k = static_cast<long>(item / 2) - TRIG_PIN_FRAMES;
    return GAME.lander_launch_angle + GAME.lander_rot_step * static_cast<float>(k);
}

// Sine, then cosine, of every angle, as the lander's outline takes them.
void trig_pin_angles(std::vector<uint32_t>& values)
{
    values.clear();
    for (size_t item = 0; item < 2 * (2 * static_cast<size_t>(TRIG_PIN_FRAMES) + 1); item += 2) {
        const float rad = deg_to_rad(trig_pin_angle(item));
        values.push_back(trig_pin_bits(fsin(rad)));
        values.push_back(trig_pin_bits(fcos(rad)));
    }
}

// The nav light of a new lander, advanced a physics step a frame as in flight.
void trig_pin_wave(std::vector<uint32_t>& values)
{
    Lander lander;
    lander_init(lander, 0.0f, 0.0f, GAME.lander_size, Color::WHITE, Color::WHITE);
    Wave wave = lander.nav_light_wave;
    values.clear();
    values.push_back(trig_pin_bits(wave.value()));
    for (int frame = 1; frame <= TRIG_PIN_FRAMES; ++frame) {
        wave.update(GAME_PHYSICS_STEP);
        values.push_back(trig_pin_bits(wave.value()));
    }
}

void trig_pin_values(size_t series, std::vector<uint32_t>& values)
{
    game_set_defaults();
    if (series == 0)
        trig_pin_angles(values);
    else
        trig_pin_wave(values);
}

std::string trig_pin_input(size_t series, size_t item)
{
    char text[96];
    if (series == 0)
        std::snprintf(text, sizeof text, "%s of %.0f degrees", item % 2 == 0 ? "sine" : "cosine",
                      static_cast<double>(trig_pin_angle(item)));
    else
        std::snprintf(text, sizeof text, "nav light after %zu frames", item);
    return text;
}

uint64_t trig_pin_hash(const std::vector<uint32_t>& values)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (uint32_t bits : values) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xffu;
            hash *= 0x100000001b3u;
        }
    }
    return hash;
}

TrigBlock trig_pin_block(const std::vector<uint32_t>& values, size_t block)
{
    TrigBlock sums = {0, 0};
    const size_t first = block * TRIG_PIN_BLOCK;
    for (size_t i = first; i < values.size() && i < first + TRIG_PIN_BLOCK; ++i) {
        sums.sum += values[i];
        sums.weighted += values[i] * static_cast<uint64_t>(i - first + 1);
    }
    return sums;
}

size_t trig_pin_block_count(const std::vector<uint32_t>& values)
{
    return (values.size() + TRIG_PIN_BLOCK - 1) / TRIG_PIN_BLOCK;
}

// The first block that differs. With one difference in it, the sums' changes
// are d and place * d, which names the value and what it was.
void trig_pin_locate(size_t series, const std::vector<uint32_t>& values, std::string& report)
{
    const TrigSeries& committed = TRIG_PIN_SERIES[series];
    for (size_t block = 0; block < trig_pin_block_count(values); ++block) {
        const TrigBlock sums = trig_pin_block(values, block);
        if (block < committed.block_count && sums.sum == committed.blocks[block].sum &&
            sums.weighted == committed.blocks[block].weighted)
            continue;
        const size_t first = block * TRIG_PIN_BLOCK;
        const size_t last = std::min(values.size(), first + TRIG_PIN_BLOCK) - 1;
        if (block < committed.block_count) {
            const int64_t d = static_cast<int64_t>(sums.sum - committed.blocks[block].sum);
            const int64_t dw = static_cast<int64_t>(sums.weighted - committed.blocks[block].weighted);
            if (d != 0 && dw % d == 0 && dw / d >= 1 && first + static_cast<size_t>(dw / d) - 1 <= last) {
                const size_t item = first + static_cast<size_t>(dw / d) - 1;
                char text[160];
                std::snprintf(text, sizeof text, "  first difference: %s gives 0x%08" PRIx32
                              ", the committed flights had 0x%08" PRIx32 "\n",
                              trig_pin_input(series, item).c_str(), values[item],
                              static_cast<uint32_t>(values[item] - static_cast<uint32_t>(d)));
                report += text;
                return;
            }
        }
        report += "  more than one value differs from " + trig_pin_input(series, first) + " to " +
                  trig_pin_input(series, last) + "\n";
        return;
    }
}

}  // namespace

bool trig_pin_check(std::string& report)
{
    bool same = true;
    std::vector<uint32_t> values;
    for (size_t series = 0; series < std::size(TRIG_PIN_SERIES); ++series) {
        trig_pin_values(series, values);
        const uint64_t hash = trig_pin_hash(values);
        char text[160];
        std::snprintf(text, sizeof text, "%s: %zu values, hash 0x%016" PRIx64 ", committed 0x%016" PRIx64 "\n",
                      TRIG_PIN_SERIES[series].name, values.size(), hash, TRIG_PIN_SERIES[series].hash);
        report += text;
        if (hash == TRIG_PIN_SERIES[series].hash)
            continue;
        same = false;
        trig_pin_locate(series, values, report);
    }
    return same;
}

void trig_pin_table(std::string& source)
{
    const char* const arrays[] = {"TRIG_PIN_ANGLE_BLOCKS", "TRIG_PIN_WAVE_BLOCKS"};
    std::vector<uint32_t> values;
    std::string series_rows;
    char text[160];
    for (size_t series = 0; series < std::size(TRIG_PIN_SERIES); ++series) {
        trig_pin_values(series, values);
        source += std::string("const TrigBlock ") + arrays[series] + "[] = {\n";
        for (size_t block = 0; block < trig_pin_block_count(values); ++block) {
            const TrigBlock sums = trig_pin_block(values, block);
            std::snprintf(text, sizeof text, "    {0x%" PRIx64 ", 0x%" PRIx64 "},\n", sums.sum, sums.weighted);
            source += text;
        }
        source += "};\n";
        std::snprintf(text, sizeof text, "    {\"%s\", 0x%016" PRIx64 ", %s, std::size(%s)},\n",
                      TRIG_PIN_SERIES[series].name, trig_pin_hash(values), arrays[series], arrays[series]);
        series_rows += text;
    }
    source += "const TrigSeries TRIG_PIN_SERIES[] = {\n" + series_rows + "};\n";
}
