// A steady-state frame allocates nothing: every heap allocation on the main
// thread is counted while a committed replay plays for the second time (the
// first fills the graphics library's glyph cache, which it keeps) and past its
// first frames.
//
// sdl12-compat differs: the first blit of a glyph from the graphics library's
// cache onto a new surface allocates inside SDL2 (its blit mapping for the
// pair), and the second run has a new video surface. In these replays that is
// one frame each, the first after the warm-up that draws text through the
// library rather than straight into the pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game.h"
#include "replay.h"
#include "sdl_library.h"

#if defined(__SANITIZE_ADDRESS__)
#define VOSTREL_COUNTS_ALLOCATIONS 0
#else
#define VOSTREL_COUNTS_ALLOCATIONS 1
#endif

#if VOSTREL_COUNTS_ALLOCATIONS
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
}  // namespace

// Every allocation of the process goes through these; only the counting
// thread's are counted.
extern "C" void* malloc(size_t size)
{
    allocations += counting;
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    allocations += counting;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size)
{
    allocations += counting;
    return __libc_realloc(pointer, size);
}
#endif

namespace {

struct SteadyCase {
    const char* replay;
    const char* compat_allocating;  // frames that allocate on sdl12-compat (count)
};

void PrintTo(const SteadyCase& c, std::ostream* os) { *os << c.replay; }

class SteadyFrames : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyFrames, AllocateNothing)
{
#if !VOSTREL_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "AddressSanitizer owns malloc in this build; the plain build counts allocations";
#else
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read(std::string("data/replays/") + GetParam().replay + ".replay", replay, error)) << error;
    const int warm_up = 30;
    std::string allocating;
    for (int run = 0; run < 2; ++run) {
        replay_start(replay.seed);
        int frame = 0;
        ReplayFrame keys;
        for (size_t index = 0; index < replay_frame_count(replay); ++index) {
            if (!RUNNING)
                break;
            replay_frame(replay, index, keys);
            replay_apply_frame(keys);
            allocations = 0;
            counting = run == 1 && frame >= warm_up;
            game_frame();
            counting = false;
            if (allocations != 0 && allocating.size() < 200)
                allocating += " " + std::to_string(frame) + " (" + std::to_string(allocations) + ")";
            ++frame;
        }
        game_cleanup();
    }
    EXPECT_EQ(allocating, sdl_is_compat() ? GetParam().compat_allocating : "") << "frames that allocated (count)";
#endif
}

INSTANTIATE_TEST_SUITE_P(Replays, SteadyFrames,
                         ::testing::Values(SteadyCase{"landing", " 909 (2)"}, SteadyCase{"crash", ""},
                                           SteadyCase{"game", " 1723 (2)"}),
                         [](const ::testing::TestParamInfo<SteadyCase>& info) { return std::string(info.param.replay); });

}  // namespace
