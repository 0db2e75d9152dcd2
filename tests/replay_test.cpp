// The behaviour lock: committed replays run headless must give their committed
// state dumps bit for bit. A diff here is a change of behaviour: look at it, and
// re-record the dump on purpose with replay_dump if it is meant.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <filesystem>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include <utility>
#include <vector>

#include "fixture.h"
#include "game.h"
#include "pads.h"
#include "replay.h"
#include "replay_tool.h"

namespace {

class ReplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

std::string run_dump(const Replay& replay)
{
    std::string dump;
    replay_run(replay, 4, dump);
    return dump;
}

// The first line where two dumps part, for a readable failure.
std::string first_difference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(a, la));
        const bool more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b)
            return "";
        if (la != lb || more_a != more_b)
            return "line " + std::to_string(line) + "\n  expected: " + (more_a ? la : "<end>") +
                   "\n  actual:   " + (more_b ? lb : "<end>");
    }
}

class CommittedReplay : public ReplayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CommittedReplay, GivesItsDumpBitForBit)
{
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read(std::string("data/replays/") + GetParam() + ".replay", replay, error)) << error;
    const std::string expected = read_file(std::string("tests/replays/") + GetParam() + ".dump");
    ASSERT_FALSE(expected.empty());
    const std::string actual = run_dump(replay);
    EXPECT_TRUE(actual == expected) << first_difference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Replays, CommittedReplay, ::testing::Values("landing", "crash", "game"));

// Flights that the game recorded in a real window from real key presses
// (vostrel --record under Xvfb), with the dumps they gave on x86-64: every
// platform that runs this test replays them to the same dump.
TEST_F(ReplayTest, FlightsRecordedInAWindowGiveTheirDumps)
{
    for (const char* name : {"window"}) {
        Replay replay;
        std::string error;
        ASSERT_TRUE(replay_read(std::string("tests/flights/") + name + ".replay", replay, error)) << error;
        const std::string expected = read_file(std::string("tests/flights/") + name + ".dump");
        ASSERT_FALSE(expected.empty());
        const std::string actual = run_dump(replay);
        EXPECT_TRUE(actual == expected) << name << ": " << first_difference(expected, actual);
    }
}

// What each committed replay is for, so that a re-recording cannot quietly lose it.
TEST_F(ReplayTest, LandingReplayLandsSoftlyOnAPad)
{
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read("data/replays/landing.replay", replay, error)) << error;
    int landed = -1;
    replay_play(replay, true, [&](int, bool) {
        if (landed < 0 && GAME_MODE == GAME_WAIT)
            landed = COLLISION;
    });
    EXPECT_EQ(landed, LEVEL_LANDED);
    EXPECT_GT(LANDER.score, 500) << "a pad multiplier adds at least 200";
    game_cleanup();
}

TEST_F(ReplayTest, CrashReplayExplodesAndRelaunches)
{
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read("data/replays/crash.replay", replay, error)) << error;
    bool exploded = false;
    bool relaunched = false;
    replay_play(replay, true, [&](int, bool) {
        exploded = exploded || (LANDER.explode && COLLISION == LEVEL_CRASHED);
        relaunched = relaunched || (exploded && GAME_MODE == GAME_PLAY && !LANDER.explode);
    });
    EXPECT_TRUE(exploded);
    EXPECT_TRUE(relaunched);
    game_cleanup();
}

TEST_F(ReplayTest, GameReplayRunsOutOfFuelBackToTitleAndQuits)
{
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read("data/replays/game.replay", replay, error)) << error;
    bool over = false;
    replay_play(replay, true, [&](int, bool) { over = over || GAME_MODE == GAME_OVER; });
    EXPECT_TRUE(over);
    EXPECT_EQ(GAME_MODE, GAME_IDLE);
    EXPECT_EQ(LANDER.fuel, GAME.lander_fuel_capacity);
    EXPECT_FALSE(RUNNING);
    game_cleanup();
}

// The replay's dump, every frame: its lines as replay_dump writes them.
std::vector<std::string> replayed_states(const Replay& replay)
{
    std::string dump;
    replay_run(replay, 1, dump);
    std::istringstream lines(dump);
    std::vector<std::string> states;
    std::string line;
    while (std::getline(lines, line))
        states.push_back(line + "\n");
    return states;
}

// The dump of every frame, each line without its frame number.
std::vector<std::string> frame_states(const Replay& replay)
{
    std::vector<std::string> states = replayed_states(replay);
    for (std::string& state : states)
        state.erase(0, state.find(' '));
    return states;
}

// The modes a replay passes through, frame by frame.
std::vector<int> frame_modes(const Replay& replay)
{
    std::vector<int> modes;
    replay_play(replay, true, [&](int, bool) { modes.push_back(GAME_MODE); });
    game_cleanup();
    return modes;
}

TEST_P(CommittedReplay, APauseInTheMiddleChangesNothingOutsideIt)
{
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read(std::string("data/replays/") + GetParam() + ".replay", replay, error)) << error;
    const std::vector<std::string> plain = frame_states(replay);
    const std::vector<int> modes = frame_modes(replay);

    // Pauses in play and in a wait, by P and by a lost focus, each for a while
    // with every key held and P pressed again to go on.
    std::vector<size_t> starts;
    for (int wanted : {GAME_PLAY, GAME_WAIT}) {
        size_t seen = 0;
        for (size_t i = 0; i < modes.size() && starts.size() < (wanted == GAME_PLAY ? 2u : 3u); ++i) {
            if (i > 0 && modes[i - 1] == wanted && modes[i] == wanted && ++seen % 25 == 0)
                starts.push_back(i);
        }
    }
    ASSERT_GE(starts.size(), 2u) << "the replay has too little play";

    Replay paused;
    paused.seed = replay.seed;
    std::vector<bool> in_pause;
    for (size_t i = 0; i < replay_frame_count(replay); ++i) {
        ReplayFrame frame = frame_at(replay, i);
        for (size_t s = 0; s < starts.size(); ++s) {
            if (starts[s] != i)
                continue;
            const char* stop = s % 2 == 1 ? "F" : "P";
            replay_add_frame(paused, {"LRUC", stop});
            for (int k = 0; k < 7; ++k)
                replay_add_frame(paused, {k % 2 ? "LU" : "RC", ""});
            in_pause.insert(in_pause.end(), 8, true);
            frame.presses = "P" + frame.presses;
        }
        replay_add_frame(paused, frame);
        in_pause.push_back(false);
    }

    const std::vector<std::string> with_pause = frame_states(paused);
    ASSERT_EQ(with_pause.size(), in_pause.size());
    std::vector<std::string> outside;
    for (size_t i = 0; i < with_pause.size(); ++i) {
        if (in_pause[i]) {
            EXPECT_NE(with_pause[i].find(" mode 3 "), std::string::npos) << "frame " << i << " is paused";
        } else {
            outside.push_back(with_pause[i]);
        }
    }
    ASSERT_EQ(outside.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(outside[i], plain[i]) << "frame " << i;
}

// --- the recorder ---------------------------------------------------------------

SDL_Event focus_event(Uint8 gain, Uint8 state = SDL_APPINPUTFOCUS)
{
    SDL_Event event = {};
    event.type = SDL_ACTIVEEVENT;
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    return event;
}

SDL_Event click_event(Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.state = SDL_PRESSED;
    return event;
}

// One frame of a live game as the recorder meets it: keys held and events queued.
struct LiveFrame {
    const char* held;  // letters of LRUC
    std::vector<SDL_Event> events;
};

// Plays the frames live with the game recording each one, as vostrel --record
// does; returns the recording and the state after every frame.
Replay record(unsigned seed, const std::vector<LiveFrame>& frames, std::vector<std::string>& states)
{
    Replay replay;
    replay.seed = seed;
    replay_start(seed);
    RECORDING = &replay;
    Uint8* keys = SDL_GetKeyState(nullptr);
    const std::pair<char, SDLKey> letters[] = {{'L', SDLK_LEFT}, {'R', SDLK_RIGHT}, {'U', SDLK_UP}, {'C', SDLK_LCTRL}};
    for (const LiveFrame& live : frames) {
        if (!RUNNING)
            break;
        for (const auto& [letter, key] : letters)
            keys[key] = std::string(live.held).find(letter) != std::string::npos;
        for (SDL_Event event : live.events)
            SDL_PushEvent(&event);
        game_frame();
        std::string line;
        replay_state_line(line, static_cast<int>(states.size()));
        states.push_back(line);
    }
    RECORDING = nullptr;
    for (const auto& [letter, key] : letters)
        keys[key] = 0;
    game_cleanup();
    return replay;
}

TEST_F(ReplayTest, TheRecorderWritesALostFocusOnlyAndNoOtherWindowChange)
{
    const struct {
        const char* name;
        SDL_Event event;
        const char* presses;
    } cases[] = {
        {"input focus lost", focus_event(0), "F"},
        {"input and mouse focus lost", focus_event(0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS), "F"},
        {"input focus regained", focus_event(1), ""},
        {"input and mouse focus regained", focus_event(1, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS), ""},
        {"only the mouse left", focus_event(0, SDL_APPMOUSEFOCUS), ""},
        {"iconified", focus_event(0, SDL_APPACTIVE), ""},
        {"restored", focus_event(1, SDL_APPACTIVE), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> states;
        const Replay replay = record(5, {{"C", {}}, {"", {}}, {"", {c.event}}, {"", {}}}, states);
        ASSERT_EQ(replay_frame_count(replay), 4u);
        EXPECT_EQ(frame_at(replay, 2).presses, c.presses);
        EXPECT_EQ(replayed_states(replay), states);
    }
}

// In play a lost focus pauses the live game in that very frame; the replay
// pauses in the same one and goes on as the live game did.
TEST_F(ReplayTest, TheRecordersLostFocusPausesTheReplayInTheSameFrame)
{
    std::vector<LiveFrame> frames = {{"C", {}}, {"U", {}}, {"UL", {}}, {"U", {focus_event(0)}}};
    for (int frame = 0; frame < 4; ++frame)
        frames.push_back({"UR", {}});
    frames.push_back({"U", {focus_event(1)}});
    frames.push_back({"U", {game_key_press_event(SDLK_p)}});
    frames.push_back({"", {}});
    std::vector<std::string> states;
    const Replay replay = record(6, frames, states);
    ASSERT_EQ(states.size(), frames.size());
    EXPECT_EQ(states[2].find(" mode 3 "), std::string::npos);
    EXPECT_NE(states[3].find(" mode 3 "), std::string::npos) << "the live game paused in that frame";
    EXPECT_NE(states[8].find(" mode 3 "), std::string::npos) << "regaining the focus does not resume";
    EXPECT_NE(states[9].find(" mode 1 "), std::string::npos) << "P does";
    EXPECT_EQ(frame_at(replay, 3).presses, "F");
    EXPECT_EQ(replayed_states(replay), states);
}

// A click on the title starts the game as it did live; clicks elsewhere are
// not written and change nothing when replayed.
TEST_F(ReplayTest, TheRecorderWritesAClickOnTheTitleSoThatItReplays)
{
    std::vector<LiveFrame> frames = {{"", {}}, {"", {}}, {"", {click_event()}}, {"U", {click_event()}},
                                     {"UL", {click_event(SDL_BUTTON_RIGHT)}}, {"", {}}};
    std::vector<std::string> states;
    const Replay replay = record(7, frames, states);
    ASSERT_EQ(states.size(), frames.size());
    EXPECT_NE(states[1].find(" mode 0 "), std::string::npos);
    EXPECT_NE(states[2].find(" mode 1 "), std::string::npos) << "the click started the game";
    EXPECT_EQ(frame_at(replay, 2).held, "C");
    EXPECT_EQ(frame_at(replay, 3).held, "U") << "a click in flight is nothing to replay";
    EXPECT_EQ(frame_at(replay, 4).held, "LU");
    EXPECT_EQ(replayed_states(replay), states);
}

// A flight that ends before its last line: the quitting frame's state is the
// dump's last line, whatever the dump's interval.
TEST_F(ReplayTest, AReplayThatQuitsEarlyDumpsTheQuittingFrameLast)
{
    const struct {
        const char* name;
        const char* press;
        int quit_frame;
        int every;
    } cases[] = {
        {"Return, between two dumped frames", "Q", 5, 4},
        {"window closed, on a dumped frame", "X", 8, 4},
        {"Return, every frame dumped", "Q", 6, 1},
        {"Return in the first frame", "Q", 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replay replay;
        replay.seed = 8;
        for (int frame = 0; frame < 20; ++frame)
            replay_add_frame(replay, {frame < 2 ? "C" : "U", frame == c.quit_frame ? c.press : ""});
        std::string dump;
        const int frames = replay_run(replay, c.every, dump);
        EXPECT_EQ(frames, c.quit_frame + 1);
        ASSERT_FALSE(dump.empty());
        const size_t last = dump.rfind('\n', dump.size() - 2);
        const std::string last_line = dump.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_EQ(last_line.substr(0, last_line.find(' ')), std::to_string(c.quit_frame)) << dump;

        // The same state as a live game after that frame.
        replay_start(replay.seed);
        for (int frame = 0; frame <= c.quit_frame; ++frame) {
            replay_apply_frame(frame_at(replay, static_cast<size_t>(frame)));
            game_frame();
        }
        EXPECT_FALSE(RUNNING);
        std::string state;
        replay_state_line(state, c.quit_frame);
        EXPECT_EQ(state, last_line);
        game_cleanup();
    }
}

// The game's own recorder, on while a committed flight replays, writes the
// flight again byte for byte: it notes what each frame took, as the recorder
// these flights were made with did.
TEST_P(CommittedReplay, RecordedAgainGivesTheSameFile)
{
    const std::string path = std::string("data/replays/") + GetParam() + ".replay";
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read(path, replay, error)) << error;
    Replay again;
    again.seed = replay.seed;
    replay_start(replay.seed);
    RECORDING = &again;
    for (const ReplayFrame& frame : frames_of(replay)) {
        if (!RUNNING)
            break;
        replay_apply_frame(frame);
        game_frame();
    }
    RECORDING = nullptr;
    game_cleanup();
    std::string text;
    replay_format(again, text);
    EXPECT_TRUE(text == read_file(path)) << "recorded again: " << replay_frame_count(again) << " frames";
}

// A flight advanced without drawing ends every frame in the state of the
// same flight drawn: nothing that the drawing does is read by a later frame.
TEST_P(CommittedReplay, AdvancedAloneGivesTheStatesOfTheDrawnFlight)
{
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_read(std::string("data/replays/") + GetParam() + ".replay", replay, error)) << error;
    std::vector<std::string> drawn;
    std::string line;
    replay_play(replay, true, [&](int index, bool) {
        replay_state_line(line, index);
        drawn.push_back(line);
    });
    game_cleanup();
    const std::vector<std::string> advanced = replayed_states(replay);
    ASSERT_EQ(advanced.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        ASSERT_EQ(advanced[i], drawn[i]) << "frame " << i;
}

// A flight keeps a byte per frame and lists apart only what a byte cannot say:
// every line still comes back as it was read, in its letters' own order.
TEST(ReplayFile, FramesComeBackAsTheirLinesSayThem)
{
    const struct {
        const char* line;
        bool listed;  // apart from the frame's byte
    } lines[] = {
        {"-", false},       {"L", false},         {"LRUC", false},   {"RU", false},  {"UC", false},
        {"UL", true},       {"CU", true},         {"LL", true},      {"- P", true},  {"LU sQ", true},
        {"C FPF", true},    {"UCRL", true},       {"U", false},
    };
    std::string text = "vostrel-replay 1\nseed 77\n";
    size_t listed = 0;
    for (const auto& line : lines) {
        text += std::string(line.line) + "\n";
        listed += line.listed ? 1 : 0;
    }
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay_parse(text, "letters.replay", replay, error)) << error;
    EXPECT_EQ(replay.codes.size(), std::size(lines));
    EXPECT_EQ(replay.extras.size(), listed);
    std::string written;
    replay_format(replay, written);
    EXPECT_EQ(written, text);

    replay_keep_frames(replay, 9);
    replay_format(replay, written);
    EXPECT_EQ(written, "vostrel-replay 1\nseed 77\n-\nL\nLRUC\nRU\nUC\nUL\nCU\nLL\n- P\n");
    EXPECT_EQ(replay.extras.size(), 4u) << "the frames cut off are no longer listed";
    replay_add_frame(replay, {"R", "s"});
    EXPECT_EQ(frame_at(replay, 9).held, "R");
    EXPECT_EQ(frame_at(replay, 9).presses, "s");
}

TEST(ReplayFile, RoundTripsThroughWriteAndRead)
{
    Replay replay;
    replay.seed = 4242;
    set_frames(replay, {{"", ""}, {"LU", ""}, {"C", "s"}, {"", "QX"}, {"R", "P"}, {"", "FP"}, {"UL", ""}, {"CC", ""}});
    char path[] = "/tmp/vostrel-replay-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(replay_write(path, replay));
    Replay back;
    std::string error;
    ASSERT_TRUE(replay_read(path, back, error)) << error;
    std::remove(path);
    EXPECT_EQ(back.seed, 4242u);
    ASSERT_EQ(replay_frame_count(back), replay_frame_count(replay));
    for (size_t i = 0; i < replay_frame_count(back); ++i) {
        EXPECT_EQ(frame_at(back, i).held, frame_at(replay, i).held) << i;
        EXPECT_EQ(frame_at(back, i).presses, frame_at(replay, i).presses) << i;
    }
}

// A file with the given bytes, removed again at the end of the test.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& bytes)
    {
        char name[] = "/tmp/vostrel-replay-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        path = name;
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
};

std::string frame_lines(size_t count)
{
    std::string lines;
    for (size_t i = 0; i < count; ++i)
        lines += "U\n";
    return lines;
}

TEST(ReplayFile, RejectsMalformedFilesNamingTheLine)
{
    const std::string head = "vostrel-replay 1\nseed 1\n";
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"no header", "seed 1\n-\n", ":1: not a replay"},
        {"empty file", "", ":1: empty file"},
        {"header alone", "vostrel-replay 1\n", ":2: expected 'seed N'"},
        {"unknown version", "vostrel-replay 2\nseed 1\n-\n", ":1: unknown replay version '2'"},
        {"no seed", "vostrel-replay 1\n-\n", ":2: expected 'seed N'"},
        {"bad seed", "vostrel-replay 1\nseed x\n", ":2: bad seed"},
        {"negative seed", "vostrel-replay 1\nseed -1\n", ":2: bad seed"},
        {"seed beyond 32 bits", "vostrel-replay 1\nseed 4294967296\n", ":2: bad seed"},
        {"unknown held key", head + "-\nUZ\n", ":4: held keys"},
        {"unknown press", head + "- w\n", ":3: presses"},
        {"extra field", head + "U s s\n", ":3: too many fields"},
        {"empty line", head + "\n-\n", ":3: empty frame line"},
        {"a blank line between frames", head + "-\n\nL\n", ":4: empty frame line"},
        {"a blank line, then a frame without a line end", head + "-\n\nL", ":4: empty frame line"},
        {"a byte order mark not at the start", head + "\xEF\xBB\xBF-\n", ":3: binary data"},
        {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBFvostrel-replay 1\nseed 1\n", ":1: binary data"},
        {"a UTF-16 byte order mark", "\xFF\xFEvostrel-replay 1\nseed 1\n", ":1: binary data"},
        {"blank lines before the seed", "vostrel-replay 1\n\nseed 1\n", ":2: expected 'seed N'"},
        {"version 10", "vostrel-replay 10\nseed 1\n", ":1: unknown replay version '10'"},
        {"version 1x", "vostrel-replay 1x\nseed 1\n", ":1: unknown replay version '1x'"},
        {"version 1 and a word after it", "vostrel-replay 1 x\nseed 1\n", ":1: unknown replay version '1 x'"},
        {"white space before the version", "vostrel-replay  1\nseed 1\n", ":1: unknown replay version ' 1'"},
        {"a seed and a word after it", "vostrel-replay 1\nseed 1 x\n", ":2: bad seed"},
        {"white space before the seed", "vostrel-replay 1\nseed  1\n", ":2: bad seed"},
        {"a header of white space", " \nseed 1\n", ":1: not a replay"},
        {"a seed line of white space", "vostrel-replay 1\n \t\n-\n", ":2: expected 'seed N'"},
        {"a longer line with a DOS end", head + std::string(65, 'U') + "\r\n", ":3: line too long"},
        {"a line of spaces at the end", head + "-\n  \n", ":4: empty frame line"},
        {"NUL byte", head + std::string("-\nU\0\n", 5), ":4: binary data"},
        {"binary header", std::string("\x7f" "ELF\x02\x01\x01\n", 8), ":1: binary data"},
        {"high bytes", head + "U \xc3\xa9\n", ":3: binary data"},
        {"line too long", head + std::string(65, 'U') + "\n", ":3: line too long"},
        {"too many frames", head + frame_lines(REPLAY_MAX_FRAMES + 1), ":432003: too many frames"},
        {"too large", head + std::string(REPLAY_MAX_BYTES, '\n'), ":1: too large"},
        {"one byte too large", head + "-\n" + std::string(REPLAY_MAX_BYTES - head.size() - 1, '\n'), ":1: too large"},
    };
    for (const auto& c : cases) {
        ScratchFile file(c.text);
        Replay replay;
        std::string error;
        EXPECT_FALSE(replay_read(file.path, replay, error)) << c.name;
        EXPECT_EQ(error.rfind(file.path + ":", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    Replay replay;
    std::string error;
    EXPECT_FALSE(replay_read("/nonexistent/none.replay", replay, error));
    EXPECT_NE(error.find("/nonexistent/none.replay: cannot be opened"), std::string::npos) << error;
    EXPECT_FALSE(replay_read("/tmp", replay, error));
    EXPECT_NE(error.find("/tmp: is a directory"), std::string::npos) << error;
}

// Each of the reader's messages word for word, with its line: what a player
// reads when a flight is refused.
TEST(ReplayFile, EachMessageOfTheReaderWordForWord)
{
    const std::string head = "vostrel-replay 1\nseed 1\n";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "f:1: empty file, not a replay"},
        {"seed 1\n", "f:1: not a replay (expected 'vostrel-replay 1')"},
        {"vostrel-replay 2\n", "f:1: unknown replay version '2' (this game reads version 1)"},
        {"vostrel-replay 1\n", "f:2: expected 'seed N'"},
        {"vostrel-replay 1\nseed\n", "f:2: expected 'seed N'"},
        {"vostrel-replay 1\nseed 12345678901\n", "f:2: bad seed (a whole number from 0 to 4294967295)"},
        {head + "-\nLX\n", "f:4: held keys must be letters of LRUC or -"},
        {head + "- Z\n", "f:3: presses must be letters of sQXPF"},
        {head + "U s s\n", "f:3: too many fields"},
        {head + "\n-\n", "f:3: empty frame line"},
        {head + "\x01\n", "f:3: binary data, not a replay"},
        {head + std::string(65, 'U') + "\n", "f:3: line too long for a replay (more than 64 characters)"},
        {head + frame_lines(REPLAY_MAX_FRAMES + 1), "f:432003: too many frames for a replay (more than 432000)"},
        {head + std::string(REPLAY_MAX_BYTES + 1 - head.size(), '\n'),
         "f:1: too large for a replay (more than 16777216 bytes)"},
    };
    for (const auto& c : cases) {
        Replay replay;
        std::string error;
        EXPECT_FALSE(replay_parse(c.text, "f", replay, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ReplayFile, TakesWhatTheLimitsAllow)
{
    const std::string head = "vostrel-replay 1\nseed 4294967295\n";
    const struct {
        const char* name;
        std::string text;
        size_t frames;
    } cases[] = {
        {"no frames", head, 0},
        {"DOS line ends", "vostrel-replay 1\r\nseed 4294967295\r\nLU s\r\n-\r\n", 2},
        {"tabs and spaces", head + "LU \t sP \n", 1},
        {"a tab alone between the fields", head + "LU\tsP\n", 1},
        {"the longest line", head + std::string(64, 'U') + "\n", 1},
        {"the longest line with a DOS end", head + std::string(64, 'U') + "\r\n", 1},
        {"the longest line without a line end", head + std::string(64, 'U'), 1},
        {"a byte order mark", "\xEF\xBB\xBF" + head + "U\n", 1},
        {"no line end after the last frame", head + "LU s\n-", 2},
        {"no line end after the seed", "vostrel-replay 1\nseed 4294967295", 0},
        {"spaces after the header's lines", "vostrel-replay 1 \nseed 4294967295 \nU\n", 1},
        {"tabs and spaces before DOS line ends", "vostrel-replay 1\t \r\nseed 4294967295 \t\r\nU\r\n", 1},
        {"a space after the seed and no line end", "vostrel-replay 1\nseed 4294967295 ", 0},
        {"blank lines at the end", head + "U\n\n\n", 1},
        {"DOS blank lines at the end", head + "U\r\n\r\n\r\n", 1},
        {"all of a copy at once", "\xEF\xBB\xBFvostrel-replay 1\r\nseed 4294967295\r\nU\r\n-\r\n\r\n", 2},
        {"exactly the largest file", head + "U\n" + std::string(REPLAY_MAX_BYTES - head.size() - 2, '\n'), 1},
        {"the most frames", head + frame_lines(REPLAY_MAX_FRAMES), REPLAY_MAX_FRAMES},
    };
    for (const auto& c : cases) {
        ScratchFile file(c.text);
        Replay replay;
        std::string error;
        EXPECT_TRUE(replay_read(file.path, replay, error)) << c.name << ": " << error;
        EXPECT_EQ(replay.seed, 4294967295u) << c.name;
        EXPECT_EQ(replay_frame_count(replay), c.frames) << c.name;
    }
}

TEST(ReplayFile, ARecordingTargetIsCheckedWithoutTouchingIt)
{
    char dir[] = "/tmp/vostrel-target-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = dir;
    const std::string kept = root + "/kept.replay";
    std::ofstream(kept) << "the player's own file\n";
    mkdir((root + "/sub").c_str(), 0755);
    mkfifo((root + "/fifo").c_str(), 0644);
    const struct {
        const char* name;
        std::string path;
        const char* message;  // empty: writable
    } cases[] = {
        {"a new file", root + "/new.replay", ""},
        {"an existing file", kept, ""},
        {"a directory", root + "/sub", "is a directory"},
        {"a FIFO", root + "/fifo", "is not a regular file"},
        {"a missing directory", root + "/none/new.replay", "cannot be written"},
        {"no name", "", "no file named"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(replay_check_writable(c.path, error), *c.message == '\0') << c.name << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    // Root writes anywhere, so the read-only cases need another user.
    if (geteuid() != 0) {
        chmod(kept.c_str(), 0444);
        std::string error;
        EXPECT_FALSE(replay_check_writable(kept, error));
        chmod(dir, 0555);
        EXPECT_FALSE(replay_check_writable(root + "/new.replay", error));
        chmod(dir, 0755);
        chmod(kept.c_str(), 0644);
    }
    EXPECT_EQ(read_file(kept), "the player's own file\n");
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 3u) << "no probe file left behind";

    Replay replay;
    replay.seed = 9;
    set_frames(replay, {{"U", ""}});
    EXPECT_FALSE(replay_write(root + "/sub", replay)) << "a directory is not written over";
    EXPECT_TRUE(replay_write(kept, replay));
    EXPECT_EQ(read_file(kept), "vostrel-replay 1\nseed 9\nU\n");
    std::filesystem::remove_all(root);
}

// The game's recorder, headless: what a player does, frame by frame, and the
// line that each frame gets.
struct RecordStep {
    const char* name;
    const char* held;          // letters of L R U C held during the frame
    std::vector<SDL_Event> events;  // queued before it
    const char* line;          // as the file says it
    int mode;                  // the game's mode after it
};

TEST_F(ReplayTest, TheGameRecordsWhatEachFrameTookAndItReplaysTheSame)
{
    char dir[] = "/tmp/vostrel-record-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::filesystem::path home = std::filesystem::current_path();
    // The game finds its sounds under data/ of the working directory.
    std::filesystem::create_directory_symlink(home / "data", std::filesystem::path(dir) / "data");
    const std::vector<RecordStep> steps = {
        {"title", "", {}, "-", GAME_IDLE},
        {"focus lost on the title", "", {focus_event(0)}, "- F", GAME_IDLE},
        {"focus gained", "", {focus_event(1)}, "-", GAME_IDLE},
        {"start", "C", {}, "C", GAME_PLAY},
        {"throttle and turn", "LU", {}, "LU", GAME_PLAY},
        {"a screenshot", "U", {game_key_press_event(SDLK_s)}, "U s", GAME_PLAY},
        {"other keys", "R", {game_key_press_event(SDLK_a), game_key_press_event(SDLK_DOWN)}, "R", GAME_PLAY},
        {"focus lost in play", "U", {focus_event(1), focus_event(0)}, "U F", GAME_PAUSE},
        {"paused", "LRUC", {}, "LRUC", GAME_PAUSE},
        {"P goes on", "", {game_key_press_event(SDLK_p)}, "- P", GAME_PLAY},
        {"P pauses", "R", {game_key_press_event(SDLK_p)}, "R P", GAME_PAUSE},
        {"P twice", "", {game_key_press_event(SDLK_p), game_key_press_event(SDLK_p)}, "- PP", GAME_PAUSE},
        {"P again", "U", {game_key_press_event(SDLK_p)}, "U P", GAME_PLAY},
        {"Return and the window closed", "L", {game_key_press_event(SDLK_RETURN), game_quit_event()}, "L QX", GAME_PLAY},
    };

    Replay recorded;
    recorded.seed = 77;
    std::vector<std::string> flown;
    std::filesystem::current_path(dir);
    replay_start(recorded.seed);
    RECORDING = &recorded;
    Uint8* keys = SDL_GetKeyState(nullptr);
    for (const RecordStep& step : steps) {
        for (const InputKey& key : INPUT_KEYS)
            keys[key.key] = key.held && std::strchr(step.held, key.letter) != nullptr;
        for (SDL_Event event : step.events)
            SDL_PushEvent(&event);
        game_frame();
        EXPECT_EQ(GAME_MODE, step.mode) << step.name;
        std::string line;
        replay_state_line(line, static_cast<int>(flown.size()));
        flown.push_back(line);
    }
    EXPECT_FALSE(RUNNING);
    RECORDING = nullptr;
    for (const InputKey& key : INPUT_KEYS)
        keys[key.key] = 0;
    game_cleanup();

    // Lines after the quitting one are never run: the dump ends with its state.
    // Replayed in the scratch directory too, where its screenshot goes.
    Replay replayed = recorded;
    replay_add_frame(replayed, {"U", ""});
    replay_add_frame(replayed, {"", "P"});
    std::string dump;
    const int run = replay_run(replayed, 1, dump);
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);

    ASSERT_EQ(replay_frame_count(recorded), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const ReplayFrame frame = frame_at(recorded, i);
        EXPECT_EQ((frame.held.empty() ? "-" : frame.held) + (frame.presses.empty() ? "" : " " + frame.presses),
                  steps[i].line)
            << steps[i].name;
    }

    EXPECT_EQ(run, static_cast<int>(steps.size()));
    std::string expected;
    for (const std::string& line : flown)
        expected += line;
    EXPECT_TRUE(dump == expected) << first_difference(expected, dump);
}

}  // namespace

namespace {

// --- the write through a temporary file --------------------------------------

size_t entries_in(const std::string& dir)
{
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

TEST(ReplayFile, AFailedWriteKeepsTheOldFlightAndLeavesNoTemporaryFile)
{
    char dir[] = "/tmp/vostrel-write-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string kept = std::string(dir) + "/kept.replay";
    std::ofstream(kept) << "the old flight\n";
    Replay long_flight;
    set_frames(long_flight, std::vector<ReplayFrame>(1000, ReplayFrame{"LU", ""}));
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        errno = 0;
        EXPECT_FALSE(replay_write(kept, long_flight));
        EXPECT_EQ(errno, EFBIG) << "the reason is the write's";
    }
    EXPECT_EQ(read_file(kept), "the old flight\n");
    EXPECT_EQ(entries_in(dir), 1u) << "the temporary file is gone";
    std::filesystem::remove_all(dir);
}

// A flight is for sharing: its mode is a new file's, 0666 less the umask, not
// the temporary file's 0600.
TEST(ReplayFile, AWrittenFlightHasTheModeOfANewFile)
{
    char dir[] = "/tmp/vostrel-mode-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Replay flight;
    set_frames(flight, {{"U", ""}});
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002)}) {
        const mode_t saved = umask(mask);
        const std::string path = std::string(dir) + "/flight" + std::to_string(mask) + ".replay";
        EXPECT_TRUE(replay_write(path, flight));
        umask(saved);
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "umask " << std::oct << mask;
    }
    std::filesystem::remove_all(dir);
}

// Write permission is what counts, for root too once its override is dropped.
TEST(ReplayFile, AReadOnlyTargetIsRefused)
{
    char dir[] = "/tmp/vostrel-readonly-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = dir;
    const std::string kept = root + "/kept.replay";
    std::ofstream(kept) << "kept\n";
    chmod(kept.c_str(), 0444);
    mkdir((root + "/shut").c_str(), 0555);
    {
        PermissionsEnforced permissions;
        if (!permissions.enforced())
            GTEST_SKIP() << "root's override of file modes cannot be dropped here";
        std::string error;
        EXPECT_FALSE(replay_check_writable(kept, error));
        EXPECT_NE(error.find(kept + ": cannot be written: Permission denied"), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(replay_check_writable(root + "/shut/new.replay", error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    }
    EXPECT_EQ(read_file(kept), "kept\n");
    std::filesystem::remove_all(root);
}

// --- the recorder at its limit -----------------------------------------------

// Four hours of frames and no more, and the last line holds no later frame's
// input: the file stays one that the reader takes.
TEST_F(ReplayTest, TheRecorderStopsAtTheReadersLimit)
{
    Replay recorded;
    recorded.codes.resize(REPLAY_MAX_FRAMES - 1);
    RECORDING = &recorded;
    Uint8 keys[SDLK_LAST] = {};
    keys[SDLK_LEFT] = 1;
    const InputActions none;
    for (int frame = 0; frame < 4; ++frame) {
        replay_record_frame();
        replay_record_press('s');
        replay_record_held(keys, none);
    }
    RECORDING = nullptr;
    EXPECT_EQ(replay_frame_count(recorded), REPLAY_MAX_FRAMES);
    const ReplayFrame last = frame_at(recorded, REPLAY_MAX_FRAMES - 1);
    EXPECT_LE(last.presses.size(), 1u) << last.presses;
    EXPECT_LE(last.held.size(), 1u) << last.held;
    std::string text;
    replay_format(recorded, text);
    Replay back;
    std::string error;
    EXPECT_TRUE(replay_parse(text, "limit.replay", back, error)) << error;
}

// --- watching ----------------------------------------------------------------

// A flight watched headless as main watches it; the viewer's events are queued
// before each tick.
class Watching : public ReplayTest {
protected:
    void start(const std::vector<ReplayFrame>& frames)
    {
        Replay flight;
        flight.seed = 5;
        set_frames(flight, frames);
        start(flight);
    }
    void start(const Replay& flight)
    {
        flight_ = flight;
        replay_start(flight_.seed);
        watch_ = ReplayWatch();
        watch_.replay = &flight_;
    }
    void TearDown() override { game_cleanup(); }

    int tick(const std::vector<SDL_Event>& events = {})
    {
        for (SDL_Event event : events)
            SDL_PushEvent(&event);
        return replay_watch_tick(watch_);
    }

    // Whether the picture shows red text between the corners (top left
    // included, bottom right not).
    static bool red_between(int left, int top, int right, int bottom)
    {
        bool red = false;
        for (int y = top; y < bottom && !red; ++y) {
            for (int x = left; x < right && !red; ++x) {
                const Uint32 pixel = test_pixel(x, y);
                red = (pixel >> 16) > 200 && ((pixel >> 8) & 0xFF) < 60 && (pixel & 0xFF) < 60;
            }
        }
        return red;
    }

    // The game's own message in the middle (CLICK TO START, CRASHED, PAUSED...).
    static bool message_shown() { return red_between(0, 128, 480, 145); }
    // The viewer's PAUSED, in the top right corner.
    static bool viewers_pause_shown() { return red_between(400, 0, 480, 30); }

    Replay flight_;
    ReplayWatch watch_;
};

std::vector<ReplayFrame> flying(size_t count)
{
    std::vector<ReplayFrame> frames = {{"C", ""}};
    frames.resize(count, ReplayFrame{"U", ""});
    return frames;
}

TEST_F(Watching, ReturnEndsAWatchedFlight)
{
    start(flying(100));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tick(), i);
    tick({game_key_press_event(SDLK_RETURN)});
    EXPECT_TRUE(replay_watch_ended(watch_));
    EXPECT_LT(watch_.next, 10u);
}

TEST_F(Watching, TheViewersPShowsPausedAndHoldsTheFlight)
{
    start(flying(100));
    // Drawn as the viewer draws each frame it runs: the picture checked is
    // this flight's, not what an earlier surface left in the memory.
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(tick(), 0);
    game_draw();
    ASSERT_FALSE(viewers_pause_shown()) << "no PAUSED in flight";
    EXPECT_EQ(tick({game_key_press_event(SDLK_p)}), -1);
    EXPECT_TRUE(watch_.paused);
    EXPECT_TRUE(viewers_pause_shown()) << "PAUSED";
    EXPECT_EQ(tick(), -1);
    EXPECT_EQ(watch_.next, 3u);
    EXPECT_EQ(tick({game_key_press_event(SDLK_p)}), 3);
}

// The pictures before and after the viewer pauses a committed crash in its
// wait: CRASHED and the status lines stay as the game drew them, and the
// viewer's PAUSED goes where none of the game's texts ever go.
TEST_F(Watching, TheViewersPauseDrawsOverNoneOfTheGamesTexts)
{
    Replay crash;
    std::string error;
    ASSERT_TRUE(replay_read("data/replays/crash.replay", crash, error)) << error;
    start(crash);
    while (!(GAME_MODE == GAME_WAIT && COLLISION == LEVEL_CRASHED && WAIT_ELAPSED_FRAMES > 10)) {
        ASSERT_GE(tick(), 0) << "the flight ended before its crash";
        game_draw();
    }
    ASSERT_TRUE(message_shown()) << "CRASHED";
    std::vector<Uint32> before;
    for (int y = 0; y < DISPLAY->h; ++y) {
        for (int x = 0; x < DISPLAY->w; ++x)
            before.push_back(test_pixel(x, y));
    }
    ASSERT_EQ(tick({game_key_press_event(SDLK_p)}), -1);
    int changed = 0;
    for (int y = 0; y < DISPLAY->h; ++y) {
        for (int x = 0; x < DISPLAY->w; ++x) {
            if (test_pixel(x, y) == before[static_cast<size_t>(y * DISPLAY->w + x)])
                continue;
            ++changed;
            // The status lines (15 letters from x 10, five rows from y 10)
            // and the message's band across the middle.
            const bool status_lines = x < 10 + 15 * 8 + 10 && y < 10 + 5 * 10 + 10;
            const bool message_band = y >= 272 / 2 - 8 && y < 272 / 2 + 8;
            EXPECT_FALSE(status_lines || message_band) << "the viewer's pause drew over the game's text at " << x
                                                       << ", " << y;
            if (status_lines || message_band)
                return;
        }
    }
    EXPECT_GT(changed, 0) << "the viewer's pause shows nothing";
    EXPECT_TRUE(viewers_pause_shown());
    const int next = static_cast<int>(watch_.next);
    EXPECT_EQ(tick({game_key_press_event(SDLK_p)}), next) << "P goes on";
}

// The viewer's P over a flight that paused itself leaves its sound silent.
TEST_F(Watching, TheViewersPKeepsAFlightsOwnPauseSilent)
{
    std::vector<ReplayFrame> frames = flying(6);
    frames.push_back({"U", "P"});
    frames.resize(40, ReplayFrame{"", ""});
    start(frames);
    for (int i = 0; i < 10; ++i)
        tick();
    ASSERT_EQ(GAME_MODE, GAME_PAUSE);
    ASSERT_NE(Mix_Paused(GAME_SOUND_CHANNEL), 0) << "the engine, paused with the game";
    tick({game_key_press_event(SDLK_p)});
    tick({game_key_press_event(SDLK_p)});
    EXPECT_FALSE(watch_.paused);
    EXPECT_NE(Mix_Paused(GAME_SOUND_CHANNEL), 0) << "the flight's own pause went silent";
}

// A kept flight is watched from its own game's launch: the frames before the
// first shown are advanced in the first tick, never returned for drawing, and
// leave the state a plain run has after them; what they started is silent.
TEST_F(Watching, StartsAtTheFirstShownFrame)
{
    std::vector<ReplayFrame> frames = flying(30);
    frames.resize(60, ReplayFrame{"", ""});
    start(frames);
    watch_.first_shown = 40;
    EXPECT_EQ(tick(), 40);
    std::string watched;
    replay_state_line(watched, 40);
    EXPECT_EQ(Mix_Playing(GAME_SOUND_CHANNEL), 0) << "the engine of the skipped frames";
    EXPECT_EQ(tick(), 41);
    game_cleanup();

    std::string plain, line;
    replay_play(flight_, false, [&](int index, bool) {
        if (index == 40)
            replay_state_line(plain, index);
    });
    EXPECT_EQ(watched, plain);
}

TEST_F(Watching, AFirstShownFrameBeyondTheFlightEndsIt)
{
    const struct {
        size_t first_shown;
        int first;   // the first frame run
        bool ended;  // after it
    } cases[] = {{0, 0, false}, {1, 1, false}, {18, 18, false}, {19, 19, true}, {20, -1, true}, {1000, -1, true}};
    for (const auto& c : cases) {
        start(flying(20));
        watch_.first_shown = c.first_shown;
        EXPECT_EQ(tick(), c.first) << c.first_shown;
        EXPECT_EQ(replay_watch_ended(watch_), c.ended) << c.first_shown;
        game_cleanup();
    }
}

// Screenshots while watching: the viewer's s and the pad's button save one
// each; the flight's own s saves none.
TEST_F(Watching, OnlyTheViewerSavesScreenshots)
{
    std::vector<ReplayFrame> frames = flying(4);
    frames.push_back({"U", "s"});
    frames.resize(20, ReplayFrame{"U", "s"});
    start(frames);
    char dir[] = "/tmp/vostrel-watch-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (int i = 0; i < 10; ++i)
        tick();
    const size_t by_the_flight = entries_in(".");
    SDL_Event pad = {};
    pad.type = SDL_JOYBUTTONDOWN;
    pad.jbutton.type = SDL_JOYBUTTONDOWN;
    pad.jbutton.button = PADS_BUTTON_SCREENSHOT;
    pad.jbutton.state = SDL_PRESSED;
    tick({pad});
    const size_t by_the_pad = entries_in(".");
    tick({game_key_press_event(SDLK_s)});
    const size_t by_the_key = entries_in(".");
    std::filesystem::current_path(back);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(by_the_flight, 0u);
    EXPECT_EQ(by_the_pad, 1u);
    EXPECT_EQ(by_the_key, 2u);
}

}  // namespace
