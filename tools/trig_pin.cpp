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
    {0x7ea1fc350c35, 0x3f5252dfa154bfdf},
    {0x7eba419174d8, 0x3f5c1f7404cb6025},
    {0x7ec5e58f1e04, 0x3f610fe334a82f23},
    {0x7ecd130cfeb1, 0x3f656829c08c372c},
    {0x7ece22897cdf, 0x3f66bb45805d0e22},
    {0x7ecbb47300f4, 0x3f6a2aaf6a366adf},
    {0x7ec85f42e644, 0x3f6c5a73b16e2209},
    {0x7ec695d2bf4b, 0x3f63667237b30948},
    {0x7ed5dc23c9bd, 0x3f63da38b832be76},
    {0x7ed91d82013e, 0x3f67c96e2cf0c31b},
    {0x7edabb720750, 0x3f6f5f48c739d607},
    {0x7ed440ed46d7, 0x3f6db5bceebbc413},
    {0x7ed75c8ebcea, 0x3f6c814283e134db},
    {0x7ed523da560a, 0x3f6a04f608e548d2},
    {0x7ed8f2313f6c, 0x3f6c37947ff34e8c},
    {0x7edbc7e2125b, 0x3f6fb2400dc5457e},
    {0x7ed8f5c5f74b, 0x3f6fd44de119f5fc},
    {0x7edc91a0fb4f, 0x3f72b3042a7dae1c},
    {0x7ed947ebfd87, 0x3f71924b11633ca5},
    {0x7ed93590663a, 0x3f6f7594f9c6862f},
    {0x7ed533f083f3, 0x3f69eeccefc55c89},
    {0x7ed95bd6b0a7, 0x3f6a114c891e0e6e},
    {0x7eddaaca50eb, 0x3f6c9f27b265559f},
    {0x7ee202b50cb4, 0x3f71b87b346601a3},
    {0x7eddec1fa936, 0x3f721499b3bcedd3},
    {0x7eda6b968b23, 0x3f6f21aab30bea84},
    {0x2e97820a877e, 0x88e76134d4fd0ff},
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
    {"lander angles", 0x244e32520492f391, TRIG_PIN_ANGLE_BLOCKS, std::size(TRIG_PIN_ANGLE_BLOCKS)},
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
// precision, so launch + step * k is the angle after k turns. The angles go
// outward from the launch (k = 0, 1, -1, 2, -2 ...), the order a flight meets
// them, so that the first difference named is the one a flight meets first.
float trig_pin_angle(size_t item)
{
    const long turn = static_cast<long>(item / 2);
    const long k = turn % 2 == 1 ? (turn + 1) / 2 : -turn / 2;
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
        report += "  more than one value differs among the " + std::to_string(last - first + 1) + " from " +
                  trig_pin_input(series, first) + " to " + trig_pin_input(series, last) + "\n";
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
