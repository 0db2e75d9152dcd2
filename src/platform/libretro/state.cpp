// Save states: one walk over every piece of the running game that both writes
// and reads, so that the two can never disagree. Records of plain values go
// as their bytes; lists and texts in a fixed room, so that the size stays
// the same all session; pointers as what they point at.

#include "state.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "flight.h"
#include "game.h"
#include "sdl12.h"

namespace {

const char MAGIC[16] = "vostrel-state 1";
// Room for a recording's frames that are more than held letters; the core's
// own devices only hold letters, so a game it records never needs one.
const size_t EXTRAS_ROOM = 64;

struct Walk {
    unsigned char* at = nullptr;  // null while measuring
    size_t left = 0;
    size_t used = 0;
    bool saving = true;
    bool ok = true;
};

void bytes(Walk& walk, void* data, size_t count)
{
    if (!walk.ok || count == 0)
        return;
    walk.used += count;
    if (walk.at == nullptr)
        return;
    if (count > walk.left) {
        walk.ok = false;
        return;
    }
    if (walk.saving)
        std::memcpy(walk.at, data, count);
    else
        std::memcpy(data, walk.at, count);
    walk.at += count;
    walk.left -= count;
}

template <typename T>
void field(Walk& walk, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "only plain values go as their bytes");
    bytes(walk, &value, sizeof value);
}

// The room left unused: zeros in a saved state, skipped when loading.
void unused(Walk& walk, size_t count)
{
    std::vector<unsigned char> zeros(count);
    bytes(walk, zeros.data(), count);
}

// A count, checked against the room when loading.
void count_of(Walk& walk, uint32_t& count, size_t room)
{
    field(walk, count);
    if (count > room)
        walk.ok = false;
}

template <typename T>
void list(Walk& walk, std::vector<T>& values, size_t room)
{
    uint32_t count = static_cast<uint32_t>(values.size());
    count_of(walk, count, room);
    if (!walk.ok)
        return;
    if constexpr (std::is_default_constructible_v<T>) {
        values.resize(count);
    } else if (count != values.size()) {
        // The level's segments come from its one terrain table.
        walk.ok = false;
        return;
    }
    for (T& value : values)
        field(walk, value);
    unused(walk, (room - count) * sizeof(T));
}

void text(Walk& walk, std::string& value, size_t room)
{
    uint32_t count = static_cast<uint32_t>(value.size());
    count_of(walk, count, room);
    if (!walk.ok)
        return;
    std::string roomy = value;
    roomy.resize(room);
    bytes(walk, roomy.data(), room);
    value.assign(roomy, 0, count);
}

// FNV-1a over the flight watched, so that a state of another flight is refused.
uint64_t flight_hash(const Replay& flight)
{
    uint64_t hash = 14695981039346656037ull ^ flight.seed;
    for (unsigned char code : flight.codes)
        hash = (hash ^ code) * 1099511628211ull;
    return (hash ^ flight.extras.size()) * 1099511628211ull;
}

// What a state must match: the build's version, the layout of the records
// that go as bytes, the terrain's size and the flight watched.
struct Header {
    char magic[16];
    char version[16];
    uint32_t layout[8];
    uint64_t watched;
};

Header this_header()
{
    Header header = {};
    std::memcpy(header.magic, MAGIC, sizeof MAGIC);
    std::strncpy(header.version, VOSTREL_VERSION, sizeof header.version - 1);
    const size_t layout[] = {sizeof(Lander), sizeof(Segment), sizeof(Game), sizeof(Random),
                             sizeof(ScreenInfo), sizeof(FPSmanager), sizeof(Sdl12Channel), LEVEL.segments.size()};
    for (size_t i = 0; i < 8; ++i)
        header.layout[i] = static_cast<uint32_t>(layout[i]);
    header.watched = flight_hash(FLIGHT.watched);
    return header;
}

// The chunk that a channel plays, as the game's sound it is.
uint8_t chunk_index(const Mix_Chunk* chunk)
{
    return chunk == nullptr ? 0 : chunk == ENGINE_SOUND ? 1 : chunk == EXPLODE_SOUND ? 2 : 3;
}

Mix_Chunk* chunk_of(uint8_t index)
{
    return index == 1 ? ENGINE_SOUND : index == 2 ? EXPLODE_SOUND : nullptr;
}

void walk_sound(Walk& walk)
{
    uint64_t clock = sdl12_mix_clock();
    field(walk, clock);
    if (!walk.saving && walk.ok)
        sdl12_set_mix_clock(clock);
    for (int which = 0; which < MIX_CHANNELS; ++which) {
        Sdl12Channel channel;
        sdl12_channel_get(which, channel);
        uint8_t chunk = chunk_index(channel.chunk);
        field(walk, chunk);
        if (chunk > 2)
            walk.ok = false;
        channel.chunk = nullptr;
        field(walk, channel);
        channel.chunk = chunk_of(chunk);
        if (!walk.saving && walk.ok)
            sdl12_channel_set(which, channel);
    }
}

void walk_flight(Walk& walk, Flight& flight)
{
    field(walk, flight.watching);
    field(walk, flight.watch.next);
    field(walk, flight.watch.paused);
    field(walk, flight.watch.first_shown);
    field(walk, flight.recording);
    field(walk, flight.recorded.seed);
    list(walk, flight.recorded.codes, REPLAY_MAX_FRAMES);
    uint32_t extras = static_cast<uint32_t>(flight.recorded.extras.size());
    count_of(walk, extras, EXTRAS_ROOM);
    if (!walk.ok)
        return;
    flight.recorded.extras.resize(extras);
    flight.recorded.extras.resize(EXTRAS_ROOM);
    for (ReplayExtra& extra : flight.recorded.extras) {
        field(walk, extra.frame);
        text(walk, extra.held, REPLAY_MAX_LINE);
        text(walk, extra.presses, REPLAY_MAX_LINE);
    }
    flight.recorded.extras.resize(extras);
    // The names of this run's kept flights are left out: the files stay kept
    // whatever state comes back.
    field(walk, flight.keeping);
    field(walk, flight.frames);
    field(walk, flight.last_mode);
    field(walk, flight.stopped);
}

void walk_game(Walk& walk)
{
    Header header = this_header();
    field(walk, header);
    field(walk, RUNNING);
    field(walk, LANDER);
    field(walk, THROTTLE);
    field(walk, LAST_THROTTLE);
    field(walk, FPS_MANAGER);
    field(walk, GAME_MODE);
    field(walk, RESUME_MODE);
    field(walk, START_PRESSED);
    field(walk, WAIT_ELAPSED_FRAMES);
    field(walk, ZOOM_FIRST_TIME_FLAG);
    field(walk, LAST_ZOOM_OUT_X);
    field(walk, LAST_ZOOM_OUT_Y);
    field(walk, COLLISION);
    field(walk, SCREEN);
    field(walk, GAME);
    field(walk, RANDOM);
    field(walk, PLAYBACK);
    field(walk, HEADLESS);
    text(walk, PLAYBACK_FRAME.held, REPLAY_MAX_LINE);
    text(walk, PLAYBACK_FRAME.presses, REPLAY_MAX_LINE);
    list(walk, LEVEL.segments, LEVEL.segments.size());
    field(walk, LEVEL.current_segment);
    list(walk, LEVEL.stars, static_cast<size_t>(GAME.level_max_stars));
    field(walk, LEVEL.color);
    bool recording = RECORDING != nullptr;
    field(walk, recording);
    walk_flight(walk, FLIGHT);
    walk_sound(walk);
    if (!walk.saving && walk.ok) {
        FLIGHT.watch.replay = &FLIGHT.watched;
        replay_record(recording ? &FLIGHT.recorded : nullptr);
    }
}

}  // namespace

size_t state_size()
{
    Walk walk;
    walk_game(walk);
    return walk.used;
}

bool state_save(void* data, size_t size)
{
    Walk walk;
    walk.at = static_cast<unsigned char*>(data);
    walk.left = size;
    walk_game(walk);
    return walk.ok;
}

bool state_load(const void* data, size_t size, std::string& error)
{
    Header header;
    const Header expected = this_header();
    if (size < sizeof header || size < state_size()) {
        error = "it is smaller than this build's states";
        return false;
    }
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0) {
        error = "it is no state of this game";
        return false;
    }
    if (std::memcmp(header.version, expected.version, sizeof header.version) != 0 ||
        std::memcmp(header.layout, expected.layout, sizeof header.layout) != 0) {
        error = "it was saved by another build";
        return false;
    }
    if (header.watched != expected.watched) {
        error = "it was saved watching another flight";
        return false;
    }
    // A state whose lists overflow their room is refused whole: the game
    // comes back as it was.
    std::vector<unsigned char> before(state_size());
    state_save(before.data(), before.size());
    Walk walk;
    walk.at = static_cast<unsigned char*>(const_cast<void*>(data));
    walk.left = size;
    walk.saving = false;
    walk_game(walk);
    if (walk.ok)
        return true;
    walk = Walk();
    walk.at = before.data();
    walk.left = before.size();
    walk.saving = false;
    walk_game(walk);
    error = "its lists overflow their room";
    return false;
}
