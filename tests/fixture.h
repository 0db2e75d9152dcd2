#pragma once
// What the test programs share: reading a file whole, writes that fail for
// want of room or of permission, pads made of pseudo-terminals, and the game
// put back to a fresh start between tests.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game.h"
#include "pty_joystick.h"

// The whole file, byte for byte; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A flight's frame by value, all its frames as a list, and its frames set
// from a list: for tests that build flights or look at them frame by frame.
inline ReplayFrame frame_at(const Replay& replay, size_t index)
{
    ReplayFrame frame;
    replay_frame(replay, index, frame);
    return frame;
}

inline std::vector<ReplayFrame> frames_of(const Replay& replay)
{
    std::vector<ReplayFrame> frames;
    for (size_t index = 0; index < replay_frame_count(replay); ++index)
        frames.push_back(frame_at(replay, index));
    return frames;
}

inline void set_frames(Replay& replay, const std::vector<ReplayFrame>& frames)
{
    replay.codes.clear();
    replay.extras.clear();
    for (const ReplayFrame& frame : frames)
        replay_add_frame(replay, frame);
}

// Files may grow to `limit` bytes; a write past it fails with EFBIG instead of
// killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit reduced = saved_;
        reduced.rlim_cur = limit;
        active_ = setrlimit(RLIMIT_FSIZE, &reduced) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_ = {};
    void (*old_handler_)(int) = SIG_DFL;
    bool active_ = false;
};

// Root passes every permission check; this drops the capabilities that let
// it, so that modes stop root as they stop anybody, until the end of the scope.
class PermissionsEnforced {
public:
    PermissionsEnforced()
    {
        if (geteuid() != 0)
            return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
        std::copy(std::begin(saved_), std::end(saved_), std::begin(reduced));
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsEnforced()
    {
        if (dropped_)
            syscall(SYS_capset, &header_, saved_);
    }
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;
    bool enforced() const { return geteuid() != 0 || dropped_; }

private:
    __user_cap_header_struct header_ = {};
    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3] = {};
    bool dropped_ = false;
};

// A pad that answers the joystick driver's queries, with 11 buttons.
inline PtyJoystickShape test_pad(const char* name, bool hat = false, int axes = 4)
{
    PtyJoystickShape shape;
    shape.driver = true;
    shape.name = name;
    shape.axes = axes;
    shape.buttons = 11;
    shape.hat = hat;
    return shape;
}

// Pty pads of the given shapes, named to SDL through its environment before
// it starts, and closed again.
class TestPads {
public:
    explicit TestPads(const std::vector<PtyJoystickShape>& shapes)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ptys.resize(shapes.size());
        std::vector<PtyJoystick*> named;
        for (size_t i = 0; i < shapes.size(); ++i) {
            opened = pty_joystick_open(ptys[i], shapes[i]) && opened;
            named.push_back(&ptys[i]);
        }
        pty_joystick_name_devices(named);
    }

    ~TestPads()
    {
        for (PtyJoystick& pty : ptys)
            pty_joystick_close(pty);
        unsetenv("SDL_JOYSTICK_DEVICE");
        unsetenv("SDL_LINUX_JOYSTICK");
    }

    TestPads(const TestPads&) = delete;
    TestPads& operator=(const TestPads&) = delete;

    bool opened = true;
    std::vector<PtyJoystick> ptys;
};

inline Uint8* test_keys()
{
    return SDL_GetKeyState(nullptr);
}

inline void test_release_all_keys()
{
    int count = 0;
    Uint8* keys = SDL_GetKeyState(&count);
    for (int i = 0; i < count; ++i)
        keys[i] = 0;
}

inline void test_push_key(SDLKey key)
{
    game_post_event(game_key_press_event(key));
}

inline void test_push_quit()
{
    game_post_event(game_quit_event());
}

// The game of a fresh start with the seed, in the running libraries: every
// global back to its start, the title mode with a new game launched, no keys
// held, no queued events and a silent channel.
inline void test_reset_game(unsigned seed = 1)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    test_release_all_keys();
    Mix_HaltChannel(-1);
    game_reset();
    game_start(seed);
}

// The colour of a screen pixel of the last frame, as 0xRRGGBB.
inline Uint32 test_pixel(int x, int y)
{
    SDL_LockSurface(DISPLAY);
    const Uint8* row = static_cast<const Uint8*>(DISPLAY->pixels) + y * DISPLAY->pitch;
    const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    SDL_UnlockSurface(DISPLAY);
    Uint8 r, g, b;
    SDL_GetRGB(value, DISPLAY->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

// Clears the screen to black, as each frame does before drawing.
inline void test_clear_screen()
{
    SDL_FillRect(DISPLAY, nullptr, SDL_MapRGB(DISPLAY->format, 0, 0, 0));
}

// A run of two games: the committed landing flight (its game landed for 644
// points), that game flown on with the throttle open until the tank is empty
// and the game is over, back to the title, and a second game launched there
// that falls to its first crash without points. Made by playing it headless.
struct TwoGameFlight {
    Replay flight;
    int second_start = 0;  // the frame whose title start launched the second game
    int second_crash = 0;  // the frame of its crash
    int fuel = 0;          // left at the end, whole units
};

inline TwoGameFlight two_game_flight()
{
    TwoGameFlight made;
    std::string error;
    if (!replay_read("data/replays/landing.replay", made.flight, error)) {
        ADD_FAILURE() << error;
        return made;
    }
    replay_start_headless(made.flight.seed);
    int index = 0;
    auto play = [&](const ReplayFrame& frame, bool add) {
        if (add)
            replay_add_frame(made.flight, frame);
        replay_apply_frame(frame);
        game_advance();
        return index++;
    };
    for (size_t i = 0; i < replay_frame_count(made.flight); ++i)
        play(frame_at(made.flight, i), false);
    const int limit = 100000;
    while (GAME_MODE != GAME_OVER && index < limit)
        play({"U", ""}, true);
    while (GAME_MODE != GAME_IDLE && index < limit)
        play({"", ""}, true);
    made.second_start = play({"C", ""}, true);
    while (!(GAME_MODE == GAME_WAIT && WAIT_ELAPSED_FRAMES == 0) && index < limit)
        made.second_crash = play({"", ""}, true);
    for (int i = 0; i < 10; ++i)
        play({"", ""}, true);
    made.fuel = static_cast<int>(LANDER.fuel);
    EXPECT_LT(index, limit) << "the run never came to its second game's crash";
    EXPECT_EQ(COLLISION, LEVEL_CRASHED);
    game_cleanup();
    return made;
}
