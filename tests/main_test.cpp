// Runs the built game as a child process, in a scratch working directory, and
// checks what a user sees of it from outside: standard error and exit status.
// VOSTREL_BINARY is the game, VOSTREL_DATA the directory holding its sounds.

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "daily.h"
#include "fixture.h"
#include "flight_link.h"
#include "game.h"
#include "replay.h"
#include "sdl_library.h"

// Last: Xlib's macros (None, Bool, Status...) must not reach the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char kBye[] = "Bye!\n";
const char kExceptionHead[] = "Exception:\n    ";
const char kEngineFile[] = "data/lander_engine.wav";
const char kExplodeFile[] = "data/lander_explode.wav";

// Generous: the machine is shared, and a hang must still end the test.
const auto kRunLimit = 20s;
const auto kValgrindLimit = 300s;
// Start-up to the frame loop takes about 0.3 s under qemu-arm on an idle machine.
const auto kEmulatedStartup = 2500ms;

bool starts_with(const std::string& s, const std::string& head)
{
    return s.size() >= head.size() && s.compare(0, head.size(), head) == 0;
}

bool ends_with(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The absolute path of an installed program, or empty.
std::string find_program(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        const fs::path candidate = fs::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate))
            return candidate.string();
    }
    return "";
}

// Changes to the inherited environment: a value sets the variable, none
// removes it. Later entries win.
using EnvEdits = std::vector<std::pair<std::string, std::optional<std::string>>>;

std::vector<std::string> edited_environment(const EnvEdits& edits)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const auto& [name, value] : edits) {
        const std::string key = name + "=";
        std::vector<std::string> kept;
        for (auto& entry : env)
            if (!starts_with(entry, key))
                kept.push_back(std::move(entry));
        env = std::move(kept);
        if (value)
            env.push_back(key + *value);
    }
    return env;
}

struct Outcome {
    bool finished = false;  // false: it outlived its time limit and was killed
    bool exited = false;    // ended through exit, not a signal
    int status = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

std::string describe(const Outcome& o)
{
    std::ostringstream s;
    if (!o.finished)
        s << "timed out";
    else if (o.exited)
        s << "exit status " << o.status;
    else
        s << "killed by signal " << o.signal;
    s << "\n--- stderr ---\n" << o.err << "--- end ---";
    return s.str();
}

// A child process with stdin from /dev/null and its outputs in files.
class Child {
public:
    Child(const std::vector<std::string>& argv, const fs::path& cwd, const EnvEdits& edits,
          const fs::path& out, const fs::path& err)
        : out_(out), err_(err)
    {
        // Everything is prepared before fork: the child may only make system calls.
        const std::vector<std::string> env = edited_environment(edits);
        std::vector<char*> argp, envp;
        for (const auto& a : argv)
            argp.push_back(const_cast<char*>(a.c_str()));
        argp.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string dir = cwd.string(), out_name = out.string(), err_name = err.string();

        pid_ = fork();
        if (pid_ == 0) {
            const int in_fd = open("/dev/null", O_RDONLY);
            const int out_fd = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err_fd = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in_fd < 0 || out_fd < 0 || err_fd < 0 || chdir(dir.c_str()) != 0)
                _exit(126);
            dup2(in_fd, 0);
            dup2(out_fd, 1);
            dup2(err_fd, 2);
            execve(argp[0], argp.data(), envp.data());
            _exit(127);
        }
    }

    ~Child()
    {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &raw_, 0);
        }
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    bool running()
    {
        if (pid_ <= 0 || reaped_)
            return false;
        if (waitpid(pid_, &raw_, WNOHANG) == pid_)
            reaped_ = true;
        return !reaped_;
    }

    // Waits up to limit, then kills; the outcome says which.
    Outcome finish(std::chrono::milliseconds limit)
    {
        Outcome o;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        o.finished = !running();
        if (!o.finished) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &raw_, 0);
            reaped_ = true;
        } else if (WIFEXITED(raw_)) {
            o.exited = true;
            o.status = WEXITSTATUS(raw_);
        } else if (WIFSIGNALED(raw_)) {
            o.signal = WTERMSIG(raw_);
        }
        o.out = read_file(out_);
        o.err = read_file(err_);
        return o;
    }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    int raw_ = 0;
    bool reaped_ = false;
};

// The emulator that runs the game in a cross build (VOSTREL_EMULATOR), or null.
const char* game_emulator()
{
    const char* emulator = std::getenv("VOSTREL_EMULATOR");
    return emulator != nullptr && *emulator != '\0' ? emulator : nullptr;
}

// Whether the process catches SIGTERM yet: SDL installs its quit handler when
// its event loop starts, and a signal before that would kill the game outright.
bool catches_sigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (starts_with(line, "SigCgt:")) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (SIGTERM - 1)) & 1u;
        }
    }
    return false;
}

class MainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* binary = std::getenv("VOSTREL_BINARY");
        const char* data = std::getenv("VOSTREL_DATA");
        ASSERT_NE(binary, nullptr) << "VOSTREL_BINARY must name the game binary";
        ASSERT_NE(data, nullptr) << "VOSTREL_DATA must name the data directory";
        binary_ = fs::absolute(binary).string();
        data_ = fs::absolute(data);
        ASSERT_TRUE(fs::exists(binary_)) << binary_;

        std::string pattern = (fs::temp_directory_path() / "vostrel-main-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        work_ = root_ / "work";
        fs::create_directories(work_ / "data");
        for (const char* file : {kEngineFile, kExplodeFile})
            fs::copy_file(data_ / fs::path(file).filename(), work_ / file);

        // Xlib keeps a few locale strings to the end; in a sanitized game
        // LeakSanitizer would count them against us.
        const fs::path suppressions = root_ / "lsan.supp";
        std::ofstream(suppressions) << "leak:libX11.so\n";
        const char* lsan = std::getenv("LSAN_OPTIONS");
        lsan_options_ = std::string(lsan != nullptr && *lsan != '\0' ? std::string(lsan) + ":" : "") +
                        "print_suppressions=0:suppressions=" + suppressions.string();
    }

    void TearDown() override
    {
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }

    // The headless drivers first, so a test's own edits override them; the
    // best flights kept in the test's own directory, never the player's.
    EnvEdits headless(const EnvEdits& extra = {}) const
    {
        EnvEdits edits = {{"LSAN_OPTIONS", lsan_options_},
                          {"SDL_VIDEODRIVER", "dummy"},
                          {"SDL_AUDIODRIVER", "dummy"},
                          {"XDG_DATA_HOME", (root_ / "xdg").string()}};
        edits.insert(edits.end(), extra.begin(), extra.end());
        return edits;
    }

    std::vector<std::string> game_argv(const std::vector<std::string>& args = {}) const
    {
        std::vector<std::string> argv = {binary_};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    // Each child gets its own output files beside the working directory.
    std::unique_ptr<Child> spawn(const std::vector<std::string>& argv, const EnvEdits& edits)
    {
        const std::string n = std::to_string(children_++);
        return std::make_unique<Child>(argv, work_, edits, root_ / ("out" + n), root_ / ("err" + n));
    }

    Outcome run(const std::vector<std::string>& argv, const EnvEdits& edits,
                std::chrono::milliseconds limit = kRunLimit)
    {
        auto child = spawn(argv, edits);
        return child->finish(limit);
    }

    // A normal run: let the game settle into its frames, then ask it to quit
    // the way a session manager would.
    Outcome run_until_signal(const std::vector<std::string>& args, int sig = SIGTERM,
                             const EnvEdits& edits = {})
    {
        auto child = spawn(game_argv(args), headless(edits));
        std::this_thread::sleep_for(500ms);
        // An emulator catches every signal itself from its first instant, so
        // /proc cannot tell when the game has its handler: give it time instead.
        if (game_emulator() != nullptr)
            std::this_thread::sleep_for(kEmulatedStartup);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (child->running() && !catches_sigterm(child->pid()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        if (!child->running()) {
            Outcome early = child->finish(0ms);
            ADD_FAILURE() << "the game ended before it was asked to: " << describe(early);
            return early;
        }
        kill(child->pid(), sig);
        return child->finish(kRunLimit);
    }

    std::string binary_, lsan_options_;
    fs::path data_, root_, work_;
    int children_ = 0;
};

void expect_clean_exit(const Outcome& o)
{
    ASSERT_TRUE(o.finished) << describe(o);
    EXPECT_TRUE(o.exited) << describe(o);
    EXPECT_EQ(o.status, 0) << describe(o);
    EXPECT_EQ(o.err, kBye);
}

// The whole of stderr is one exception report: head, a non-empty one-line
// library error text, tail; status 255 (main returns -1) and no farewell.
void expect_failure(const Outcome& o, const std::string& head, const std::string& tail)
{
    ASSERT_TRUE(o.finished) << describe(o);
    EXPECT_TRUE(o.exited) << describe(o);
    EXPECT_EQ(o.status, 255) << describe(o);
    EXPECT_EQ(o.err.find("Bye!"), std::string::npos) << o.err;
    const std::string full_head = kExceptionHead + head;
    const std::string full_tail = tail + "\n";
    ASSERT_TRUE(starts_with(o.err, full_head)) << "expected to start with:\n" << full_head << "\ngot:\n" << o.err;
    ASSERT_TRUE(ends_with(o.err, full_tail)) << "expected to end with:\n" << full_tail << "\ngot:\n" << o.err;
    ASSERT_GE(o.err.size(), full_head.size() + full_tail.size());
    const std::string middle = o.err.substr(full_head.size(), o.err.size() - full_head.size() - full_tail.size());
    EXPECT_FALSE(middle.empty()) << "the library's error text is missing";
    EXPECT_EQ(middle.find('\n'), std::string::npos) << "error text: " << middle;
}

const std::string kLoadHead = "Mix_LoadWAV fails: ";

std::string load_tail(const std::string& file)
{
    return ". requested sound name '" + file + "'";
}

// --- normal run --------------------------------------------------------------

class QuitSignal : public MainTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuitSignal, EndsWithByeAndStatusZero)
{
    expect_clean_exit(run_until_signal({}, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

// Arguments that once started a game whose flight went nowhere: each is now
// refused before SDL starts (no such driver would fail at once), naming the
// argument, with the usage and status 2.
struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class RefusedArguments : public MainTest, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(RefusedArguments, EndBeforeAWindowWithStatusTwo)
{
    const ArgsCase& c = GetParam();
    const Outcome o = run(game_argv(c.args), headless({{"SDL_VIDEODRIVER", "nosuchdriver"}}));
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, 2) << describe(o);
    EXPECT_TRUE(starts_with(o.err, std::string("vostrel: ") + c.message)) << o.err;
    EXPECT_EQ(o.err.find("Exception"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), 1) << "only data/";
}

INSTANTIATE_TEST_SUITE_P(
    Args, RefusedArguments,
    ::testing::Values(ArgsCase{"ShortHelp", {"-h"}, "unknown option '-h'"},
                      ArgsCase{"HelpWithAValue", {"--help=keys"}, "unknown option '--help=keys'"},
                      ArgsCase{"UnknownOption", {"-x"}, "unknown option '-x'"},
                      ArgsCase{"MistypedRecord", {"--recrod", "x"}, "unknown option '--recrod'"},
                      ArgsCase{"RecordWithOneDash", {"-record", "x"}, "unknown option '-record'"},
                      ArgsCase{"RecordEmpty", {"--record", ""}, "--record needs a FILE"},
                      ArgsCase{"RecordIntoAnOption", {"--record", "--play", "x"}, "--record needs a FILE"},
                      ArgsCase{"PlayEmpty", {"--play", ""}, "--play needs a FILE"},
                      ArgsCase{"MissingPath", {"data/whatever"}, "data/whatever: cannot be opened"},
                      ArgsCase{"EmptyString", {""}, "an empty argument"},
                      ArgsCase{"ASoundIsNoFlight", {kExplodeFile}, "data/lander_explode.wav:1: "},
                      ArgsCase{"TwoFlights", {"a.replay", "b.replay"}, "more than one flight to play"},
                      ArgsCase{"Many", {"-v", "--fullscreen", "640", "480", "--", "x y"}, "unknown option '-v'"}),
    [](const ::testing::TestParamInfo<ArgsCase>& info) { return std::string(info.param.name); });

// The usage after a refusal is the text of --help, line for line.
TEST_F(MainTest, ARefusalShowsTheUsageOfHelp)
{
    const Outcome help = run(game_argv({"--help"}), headless());
    const Outcome refused = run(game_argv({"--recrod", "x"}), headless());
    ASSERT_TRUE(help.finished && refused.finished);
    EXPECT_EQ(refused.err, "vostrel: unknown option '--recrod'\n" + help.out);
    EXPECT_TRUE(ends_with(help.out, "saves its screenshots there.\n")) << help.out;
    EXPECT_FALSE(ends_with(help.out, "\n\n")) << "a blank line at the end";
}

// The game started as a child must run on the same SDL as the tests that judge
// it (sdl12-compat or classic SDL, by the library path), or they judge the
// wrong library's behaviour.
// --help and --version answer on stdout and never reach SDL: a video driver
// that does not exist would fail at once if they did.
struct AnswerCase {
    const char* name;
    std::vector<std::string> args;
    bool help;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class Answers : public MainTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answers, PrintAndExitWithoutAWindow)
{
    const AnswerCase& c = GetParam();
    const Outcome o = run(game_argv(c.args), headless({{"SDL_VIDEODRIVER", "nosuchdriver"},
                                                       {"SDL_AUDIODRIVER", "nosuchdriver"}}));
    ASSERT_TRUE(o.finished) << describe(o);
    EXPECT_TRUE(o.exited) << describe(o);
    EXPECT_EQ(o.status, 0) << describe(o);
    EXPECT_EQ(o.err, "");
    if (c.help) {
        EXPECT_TRUE(starts_with(o.out, "Usage: vostrel")) << o.out;
        for (const char* needed : {"Left Ctrl", "click", "Left, Right", "Up", " P ", "F11", " s ", "Return",
                                   "button 0", "button 1", "buttons 4 and 5", "SDL_AUDIODRIVER=dummy",
                                   "SDL_VIDEODRIVER", "SDL_JOYSTICK_DEVICE"})
            EXPECT_NE(o.out.find(needed), std::string::npos) << "the usage lacks " << needed << ":\n" << o.out;
    } else {
        EXPECT_EQ(o.out, "Vostrel " VOSTREL_VERSION "\n");
    }
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(work_))
        pictures += entry.path().extension() == ".bmp";
    EXPECT_EQ(pictures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Args, Answers,
    ::testing::Values(AnswerCase{"Help", {"--help"}, true},
                      AnswerCase{"Version", {"--version"}, false},
                      AnswerCase{"HelpAmongOthers", {"-x", "data/whatever", "--help", "--version"}, true},
                      AnswerCase{"VersionFirst", {"--version", "--help"}, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(MainTest, GameLoadsTheSameSdlAsTheTests)
{
    if (const char* emulator = game_emulator())
        GTEST_SKIP() << "the game runs under the emulator (" << emulator << "), whose mappings are its own";
    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&SDL_Linked_Version), &info), 0);
    const std::string ours = fs::canonical(info.dli_fname).string();

    auto child = spawn(game_argv(), headless());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (child->running() && !catches_sigterm(child->pid()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    std::ifstream maps("/proc/" + std::to_string(child->pid()) + "/maps");
    std::string line, theirs;
    while (std::getline(maps, line)) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.find("/libSDL-1.2.so", path) != std::string::npos)
            theirs = fs::canonical(line.substr(path)).string();
    }
    kill(child->pid(), SIGTERM);
    expect_clean_exit(child->finish(kRunLimit));
    EXPECT_EQ(theirs, ours);
}

// --- sound files -------------------------------------------------------------

struct MissingCase {
    const char* name;
    std::vector<const char*> removed;  // paths under the working directory
    const char* reported;              // the sound the message must name
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingSound : public MainTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingSound, NamesTheSoundAndFails)
{
    for (const char* path : GetParam().removed)
        fs::remove_all(work_ / path);
    expect_failure(run(game_argv(), headless()), kLoadHead, load_tail(GetParam().reported));
}

// Both gone: the engine is loaded first, and the explosion is never tried.
INSTANTIATE_TEST_SUITE_P(
    Files, MissingSound,
    ::testing::Values(MissingCase{"Engine", {kEngineFile}, kEngineFile},
                      MissingCase{"Explosion", {kExplodeFile}, kExplodeFile},
                      MissingCase{"Both", {kEngineFile, kExplodeFile}, kEngineFile},
                      MissingCase{"DataDirectory", {"data"}, kEngineFile}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

enum class Spoil { Empty, Truncated, Text, Directory };

void PrintTo(Spoil spoil, std::ostream* os)
{
    static const char* const names[] = {"Empty", "Truncated", "Text", "Directory"};
    *os << names[static_cast<int>(spoil)];
}

class BadSound : public MainTest,
                 public ::testing::WithParamInterface<std::tuple<const char*, Spoil>> {};

TEST_P(BadSound, NamesTheSoundAndFails)
{
    const auto [file, spoil] = GetParam();
    const fs::path target = work_ / file;
    const std::string original = read_file(target);
    ASSERT_GT(original.size(), 30u);
    fs::remove(target);
    switch (spoil) {
    case Spoil::Empty:
        std::ofstream(target, std::ios::binary).flush();
        break;
    case Spoil::Truncated:
        std::ofstream(target, std::ios::binary) << original.substr(0, 30);
        break;
    case Spoil::Text:
        std::ofstream(target, std::ios::binary) << "This is not a sound, only some words.\n";
        break;
    case Spoil::Directory:
        fs::create_directory(target);
        break;
    }
    expect_failure(run(game_argv(), headless()), kLoadHead, load_tail(file));
}

std::string bad_sound_name(const ::testing::TestParamInfo<BadSound::ParamType>& info)
{
    const bool engine = std::string(std::get<0>(info.param)) == kEngineFile;
    return std::string(engine ? "Engine" : "Explosion") + ::testing::PrintToString(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSound,
    ::testing::Combine(::testing::Values(kEngineFile, kExplodeFile),
                       ::testing::Values(Spoil::Empty, Spoil::Truncated, Spoil::Text, Spoil::Directory)),
    bad_sound_name);

// --- drivers -----------------------------------------------------------------

// No sound device is no reason to refuse the game. Classic SDL 1.2 shows the
// want of an audio driver at the mixer's open, sdl12-compat in SDL_Init: either
// way the game plays silently, says why in one line, and keeps its flight.
TEST_F(MainTest, UnknownAudioDriverPlaysWithoutSound)
{
    const std::string failure = sdl_is_compat() ? "SDL_Init fails: "
                                                : "Mix_OpenAudio fails: ";
    const std::string head = "vostrel: playing without sound: " + failure;
    const Outcome o = run_until_signal({}, SIGTERM, {{"SDL_AUDIODRIVER", "nosuchdriver"}});
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, 0) << describe(o);
    EXPECT_TRUE(starts_with(o.err, head)) << o.err;
    EXPECT_TRUE(ends_with(o.err, kBye)) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;

    // A flight with the engine running, and its sound, plays to its end.
    std::ofstream flight(work_ / "flight.replay");
    flight << "vostrel-replay 1\nseed 5\nC\n";
    for (int i = 0; i < 30; ++i)
        flight << "U\n";
    flight.close();
    const Outcome played = run(game_argv({"flight.replay", "--record", "again.replay"}),
                               headless({{"SDL_AUDIODRIVER", "nosuchdriver"}}));
    ASSERT_TRUE(played.finished && played.exited) << describe(played);
    EXPECT_EQ(played.status, 0) << describe(played);
    EXPECT_EQ(read_file(work_ / "again.replay"), read_file(work_ / "flight.replay"));
}

// Without a sound device the player reads one line of why, and nothing of
// the sound library's own (ALSA's "ALSA lib ..." lines before it). AUDIODEV
// names a device that no machine has, so that ALSA fails on a machine with a
// sound card too; without it, this machine's own ALSA either plays or fails.
TEST_F(MainTest, NoSoundDeviceIsOneLineWithoutTheLibrarysOwn)
{
    const struct {
        const char* name;
        EnvEdits env;
        bool fails;
    } cases[] = {
        {"a device that is not there", {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "vostrel_no_such_device"}}, true},
        {"this machine's ALSA", {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", std::nullopt}}, false},
        {"the drivers in SDL's order", {{"SDL_AUDIODRIVER", std::nullopt}, {"AUDIODEV", std::nullopt}}, false},
    };
    for (const auto& c : cases) {
        const Outcome o = run_until_signal({}, SIGTERM, c.env);
        ASSERT_TRUE(o.finished && o.exited) << c.name << ": " << describe(o);
        EXPECT_EQ(o.status, 0) << c.name << ": " << describe(o);
        // The library's own lines; the game's line may name the driver (SDL 2's
        // error text reads "ALSA: Couldn't open audio device").
        EXPECT_EQ(o.err.find("ALSA lib"), std::string::npos) << c.name << ":\n" << o.err;
        const bool silent = starts_with(o.err, "vostrel: playing without sound: ");
        EXPECT_TRUE(silent || !c.fails) << c.name << ":\n" << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), silent ? 2 : 1) << c.name << ":\n" << o.err;
        EXPECT_TRUE(ends_with(o.err, kBye)) << c.name << ":\n" << o.err;
    }
}

TEST_F(MainTest, UnknownVideoDriverFailsAtSdlInit)
{
    expect_failure(run(game_argv(), headless({{"SDL_VIDEODRIVER", "nosuchdriver"}})),
                   "SDL_Init fails: ", "");
}

// --- leaks on the failure paths ----------------------------------------------

// A sanitized game links libasan and calls __asan_init; a static runtime
// carries the name AddressSanitizer itself.
bool runs_under_asan(const std::string& binary)
{
    if (std::getenv("ASAN_OPTIONS") != nullptr)
        return true;
    const std::string bytes = read_file(binary);
    for (const char* mark : {"AddressSanitizer", "__asan_init", "libasan.so"})
        if (bytes.find(mark) != std::string::npos)
            return true;
    return false;
}

// sdl12-compat 1.2.60 differs: SDL_Init fails for an unknown audio driver,
// and SDL_Quit loses the video surface's record (fixed upstream after 1.2.60),
// so a run that set the video mode may end with that one record definitely
// lost, made by SDL_SetVideoMode, and valgrind's error status.
struct LeakCase {
    const char* name;
    const char* removed;  // a sound to remove, or null
    EnvEdits env;
    std::string head;
    std::string compat_head;
    bool compat_loses_surface;
};

void PrintTo(const LeakCase& c, std::ostream* os) { *os << c.name; }

class FailurePathLeaks : public MainTest, public ::testing::WithParamInterface<LeakCase> {};

TEST_P(FailurePathLeaks, LoseNothing)
{
    if (runs_under_asan(binary_))
        GTEST_SKIP() << "the game runs under AddressSanitizer, which does not mix with valgrind; "
                        "LeakSanitizer checks its leaks at exit instead";
    if (const char* emulator = game_emulator())
        GTEST_SKIP() << "the game runs under the emulator (" << emulator
                     << "): valgrind cannot run a foreign binary, and run on the emulator it "
                        "would not see the game's heap";
    const std::string valgrind = find_program("valgrind");
    if (valgrind.empty())
        GTEST_SKIP() << "valgrind is not installed";

    if (GetParam().removed != nullptr)
        fs::remove(work_ / GetParam().removed);
    const Outcome o = run({valgrind, "--leak-check=full", "--show-leak-kinds=all",
                           "--errors-for-leak-kinds=definite", "--error-exitcode=99",
                           "--num-callers=40", binary_},
                          headless(GetParam().env), kValgrindLimit);
    const bool compat = sdl_is_compat();
    const bool surface_lost = compat && GetParam().compat_loses_surface;
    ASSERT_TRUE(o.finished) << describe(o);
    EXPECT_EQ(o.err.find("Bye!"), std::string::npos);
    EXPECT_NE(o.err.find(kExceptionHead + (compat ? GetParam().compat_head : GetParam().head)), std::string::npos)
        << o.err;
    const std::string lost = "are definitely lost in loss record";
    const size_t record = o.err.find(lost);
    if (surface_lost && record != std::string::npos) {
        EXPECT_EQ(o.status, 99) << "valgrind's status for the lost surface: " << describe(o);
        // One lost record, made by SDL_SetVideoMode; its stack ends at a blank line.
        EXPECT_EQ(o.err.find(lost, record + 1), std::string::npos) << o.err;
        EXPECT_LT(o.err.find("SDL_SetVideoMode", record), o.err.find(" \n", record)) << o.err;
    } else {
        EXPECT_EQ(o.status, 255) << "99 means valgrind found an error: " << describe(o);
        const bool none_lost = o.err.find("definitely lost") == std::string::npos ||
                               o.err.find("definitely lost: 0 bytes") != std::string::npos;
        EXPECT_TRUE(none_lost) << o.err;
    }

    // SDL's own still-reachable blocks are no concern, but a sound chunk still
    // held at exit is one that the shutdown forgot to free.
    std::istringstream lines(o.err);
    std::string line;
    bool chunk_held = false;
    while (std::getline(lines, line))
        chunk_held = chunk_held || (starts_with(line, "==") && line.find("Mix_LoadWAV_RW (") != std::string::npos);
    EXPECT_FALSE(chunk_held) << "a loaded sound is still held at exit:\n" << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FailurePathLeaks,
    ::testing::Values(LeakCase{"EngineMissing", kEngineFile, {}, kLoadHead, kLoadHead, true},
                      LeakCase{"ExplosionMissing", kExplodeFile, {}, kLoadHead, kLoadHead, true},
                      // Through the silent fallback to the failure after it.
                      LeakCase{"NoAudioDriver", kEngineFile, {{"SDL_AUDIODRIVER", "nosuchdriver"}}, kLoadHead,
                               kLoadHead, true},
                      LeakCase{"NoVideoDriver", nullptr, {{"SDL_VIDEODRIVER", "nosuchdriver"}}, "SDL_Init fails: ",
                               "SDL_Init fails: ", false}),
    [](const ::testing::TestParamInfo<LeakCase>& info) { return std::string(info.param.name); });

// --- a real window -----------------------------------------------------------

// An Xvfb server of our own, with one screen of the given size.
class VirtualDisplay {
public:
    // Xvfb picks a free display number itself and writes it to the file behind
    // -displayfd, so parallel runs never race for one. -noreset: each xdotool
    // that leaves as the last client would otherwise reset the server, and a
    // game connecting meanwhile (late, under an emulator) is turned away.
    VirtualDisplay(const std::string& xvfb, const fs::path& dir, const std::string& screen)
    {
        const fs::path out = dir / "xvfb.out";
        server_ = std::make_unique<Child>(
            std::vector<std::string>{xvfb, "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", screen},
            dir, EnvEdits{}, out, dir / "xvfb.err");
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (server_->running() && std::chrono::steady_clock::now() < deadline) {
            const std::string number = read_file(out);
            if (!number.empty() && number.back() == '\n') {
                name_ = ":" + number.substr(0, number.size() - 1);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    ~VirtualDisplay()
    {
        if (server_ && server_->running()) {
            kill(server_->pid(), SIGTERM);
            server_->finish(5s);
        }
    }

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::unique_ptr<Child> server_;
};

// What a window manager sends when the user closes a window; without one the
// test has to send it itself. Xlib is loaded here because the tests do not
// link it.
std::string send_wm_delete_window(const std::string& display_name, unsigned long window)
{
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return std::string("cannot load libX11: ") + dlerror();
    auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto intern_atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(lib, "XInternAtom"));
    auto send_event = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(lib, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(lib, "XSync"));
    auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
    std::string problem;
    if (!open_display || !intern_atom || !send_event || !sync || !close_display) {
        problem = "libX11 lacks a needed function";
    } else if (Display* display = open_display(display_name.c_str()); display == nullptr) {
        problem = "cannot open display " + display_name;
    } else {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        if (send_event(display, window, False, NoEventMask, &event) == 0)
            problem = "XSendEvent refused the message";
        sync(display, False);
        close_display(display);
    }
    dlclose(lib);
    return problem;
}

// The game in a real window on an Xvfb server of its own. Its suites carry the
// label "window" by name (tests/main_test_cases.cmake.in): name a new one there.
class WindowTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        if (HasFatalFailure())
            return;
        xdotool_ = find_program("xdotool");
        const std::string xvfb = find_program("Xvfb");
        if (xvfb.empty() || xdotool_.empty())
            GTEST_SKIP() << "Xvfb and xdotool are needed to run the game in a real window";
        display_ = std::make_unique<VirtualDisplay>(xvfb, root_, screen_);
        ASSERT_FALSE(display_->name().empty()) << "no Xvfb server came up";
    }

    void TearDown() override
    {
        game_.reset();
        display_.reset();
        MainTest::TearDown();
    }

    EnvEdits x11() const
    {
        return headless({{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", display_->name()}});
    }

    // Runs xdotool on our display; its stdout, or nullopt when it fails.
    std::optional<std::string> xdotool(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {xdotool_};
        argv.insert(argv.end(), args.begin(), args.end());
        const Outcome o = run(argv, x11(), 10s);
        if (!o.finished || !o.exited || o.status != 0)
            return std::nullopt;
        return o.out;
    }

    // Starts the game and waits for its window; 0 when none shows up.
    unsigned long start_game(const EnvEdits& extra = {}, const std::vector<std::string>& args = {})
    {
        EnvEdits edits = x11();
        edits.insert(edits.end(), extra.begin(), extra.end());
        game_ = spawn(game_argv(args), edits);
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (game_->running() && std::chrono::steady_clock::now() < deadline) {
            if (auto ids = xdotool({"search", "--name", GAME_CAPTION})) {
                const unsigned long id = std::strtoul(ids->c_str(), nullptr, 10);
                if (id != 0)
                    return id;
            }
            std::this_thread::sleep_for(100ms);
        }
        return 0;
    }

    std::string xdotool_;
    std::string screen_ = "640x480x24";
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<Child> game_;
};

TEST_F(WindowTest, CaptionAndSizeThenReturnQuits)
{
    const unsigned long window = start_game();
    if (window == 0)
        FAIL() << "no window captioned \"" GAME_CAPTION "\": " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);

    EXPECT_EQ(xdotool({"getwindowname", id}).value_or("<failed>"), GAME_CAPTION "\n");
    const std::string geometry = xdotool({"getwindowgeometry", "--shell", id}).value_or("<failed>");
    EXPECT_NE(geometry.find("WIDTH=480\n"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("HEIGHT=272\n"), std::string::npos) << geometry;

    ASSERT_TRUE(xdotool({"key", "--window", id, "Return"}).has_value());
    expect_clean_exit(game_->finish(kRunLimit));
}

TEST_F(WindowTest, ClosingTheWindowQuits)
{
    const unsigned long window = start_game();
    if (window == 0)
        FAIL() << "no window captioned \"" GAME_CAPTION "\": " << describe(game_->finish(0ms));
    // Let the frame loop run before the close arrives.
    std::this_thread::sleep_for(300ms);
    const std::string problem = send_wm_delete_window(display_->name(), window);
    ASSERT_EQ(problem, "");
    expect_clean_exit(game_->finish(kRunLimit));
}

}  // namespace

namespace {

// Empty when the file is a 480 x 272 BMP of a game in flight: the red status
// lines stand in its top-left corner.
std::string check_screenshot(const fs::path& path)
{
    const std::string bytes = read_file(path);
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return "not a BMP";
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                    static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
    };
    const int32_t offset = le32(10);
    const int32_t width = le32(18);
    const int32_t height = le32(22);
    if (width != 480 || std::abs(height) != 272)
        return "size " + std::to_string(width) + " x " + std::to_string(height);
    const int bytes_per_pixel = (static_cast<uint8_t>(bytes[28]) | static_cast<uint8_t>(bytes[29]) << 8) / 8;
    const size_t stride = (static_cast<size_t>(width) * bytes_per_pixel + 3) & ~size_t(3);
    if (bytes_per_pixel < 3 || offset <= 0 || offset + stride * 272 > bytes.size())
        return "no pixel data";
    auto pixel = [&](int x, int y) {
        const int row = height > 0 ? 271 - y : y;
        const size_t at = offset + row * stride + static_cast<size_t>(x) * bytes_per_pixel;
        return std::array<uint8_t, 3>{static_cast<uint8_t>(bytes[at + 2]), static_cast<uint8_t>(bytes[at + 1]),
                                      static_cast<uint8_t>(bytes[at])};
    };
    for (int y = 10; y < 58; ++y) {
        for (int x = 10; x < 130; ++x) {
            const auto rgb = pixel(x, y);
            if (rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 0)
                return "";
        }
    }
    return "no status lines: the game did not start";
}

TEST_F(WindowTest, PlayedAsAPersonStartsFliesSavesAScreenshotAndQuits)
{
    const unsigned long window = start_game();
    if (window == 0)
        FAIL() << "no window captioned \"" GAME_CAPTION "\": " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);

    ASSERT_TRUE(xdotool({"keydown", "--window", id, "Control_L"}).has_value());
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(xdotool({"keyup", "--window", id, "Control_L"}).has_value());
    ASSERT_TRUE(xdotool({"keydown", "--window", id, "Up"}).has_value());
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(xdotool({"key", "--window", id, "s"}).has_value());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(xdotool({"keyup", "--window", id, "Up"}).has_value());

    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(work_)) {
        if (entry.path().extension() == ".bmp")
            shots.push_back(entry.path());
    }
    ASSERT_EQ(shots.size(), 1u) << "one screenshot in the working directory";
    EXPECT_EQ(check_screenshot(shots[0]), "") << shots[0];

    ASSERT_TRUE(xdotool({"key", "--window", id, "Return"}).has_value());
    expect_clean_exit(game_->finish(kRunLimit));
}

}  // namespace

namespace {

// --- the window's scale and fullscreen ---------------------------------------

// A picture read back from a file, 0xRRGGBB per pixel; empty when unreadable.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A binary PPM as ImageMagick writes it.
Image read_ppm(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    in.get();
    if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0)
        return {};
    std::string bytes(static_cast<size_t>(width) * height * 3, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return {};
    Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint32_t>(static_cast<uint8_t>(bytes[3 * i])) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(bytes[3 * i + 1])) << 8 |
                          static_cast<uint8_t>(bytes[3 * i + 2]);
    return image;
}

// A BMP of 24 or 32 bits per pixel, bottom-up or top-down, as SDL saves one.
Image read_bmp(const fs::path& path)
{
    const std::string bytes = read_file(path);
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return {};
    auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])); };
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
    };
    const int32_t offset = le32(10);
    const int32_t width = le32(18);
    const int32_t height = le32(22);
    const int bytes_per_pixel = static_cast<int>(byte(28) | byte(29) << 8) / 8;
    const int rows = std::abs(height);
    const size_t stride = (static_cast<size_t>(width) * bytes_per_pixel + 3) & ~size_t(3);
    if (width <= 0 || rows == 0 || (bytes_per_pixel != 3 && bytes_per_pixel != 4) || offset <= 0 ||
        offset + stride * rows > bytes.size())
        return {};
    Image image{width, rows, std::vector<uint32_t>(static_cast<size_t>(width) * rows)};
    for (int y = 0; y < rows; ++y) {
        const size_t row = offset + (height > 0 ? rows - 1 - y : y) * stride;
        for (int x = 0; x < width; ++x) {
            const size_t at = row + static_cast<size_t>(x) * bytes_per_pixel;
            image.pixels[static_cast<size_t>(y) * width + x] = byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
        }
    }
    return image;
}

// Pixels of the capture that differ from the screenshot enlarged by scale at
// (left, top), black all around it.
long differences(const Image& capture, const Image& shot, int left, int top, int scale)
{
    long wrong = 0;
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            const bool inside =
                x >= left && x < left + shot.width * scale && y >= top && y < top + shot.height * scale;
            const uint32_t expected = inside ? shot.at((x - left) / scale, (y - top) / scale) : 0;
            wrong += capture.at(x, y) != expected;
        }
    }
    return wrong;
}

// sdl12-compat reports 1.2.50 or later; classic SDL 1.2 stopped at 1.2.15.
bool compat_library()
{
    const SDL_version* version = SDL_Linked_Version();
    return version->major == 1 && version->minor == 2 && version->patch >= 50;
}

// Red text in the rows of a screenshot from top to bottom.
bool red_between(const Image& image, int top, int bottom, int left = 0, int right = 480)
{
    for (int y = top; y < bottom && y < image.height; ++y)
        for (int x = left; x < right && x < image.width; ++x)
            if (image.at(x, y) == 0xFF0000u)
                return true;
    return false;
}

// The score, altitude, speeds and fuel: a game is on.
bool status_lines(const Image& image) { return red_between(image, 10, 58, 10, 130); }
// CLICK TO START, PAUSED or a touchdown's outcome: the message in the middle.
bool message(const Image& image) { return red_between(image, 132, 140); }

// A capture of the screen or a window, a screenshot, and how far they differ.
struct Seen {
    Image capture;
    Image shot;
    long differences = -1;
};

struct ScaleCase {
    const char* name;
    const char* screen;
    int width;  // of the window
    int height;
    int scale;
    EnvEdits env;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaledWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        import_ = find_program("import");
        if (import_.empty())
            GTEST_SKIP() << "ImageMagick's import is needed to see the screen";
    }

    // sdl12-compat otherwise shows the picture through SDL 2's OpenGL renderer
    // wherever an OpenGL library is installed; without a graphics card that is
    // Mesa's software rasteriser, slow enough at full screen to leave the game
    // far behind its rate. SDL 2's software renderer puts the same pixels into
    // the X window as classic SDL does, which ignores both.
    unsigned long start_game(const EnvEdits& extra = {})
    {
        EnvEdits edits = {{"SDL_RENDER_DRIVER", "software"}, {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};
        edits.insert(edits.end(), extra.begin(), extra.end());
        return WindowTest::start_game(edits);
    }

    // The window's or the whole screen's ("root") pixels, as the X server has them.
    Image capture(const std::string& window)
    {
        const fs::path file = root_ / "capture.ppm";
        const Outcome o = run({import_, "-silent", "-window", window, "-depth", "8", "ppm:" + file.string()}, x11(), 30s);
        if (!o.finished || !o.exited || o.status != 0)
            return {};
        return read_ppm(file);
    }

    // WIDTH and HEIGHT of the window, 0 x 0 when xdotool fails.
    std::pair<int, int> size_of(const std::string& id)
    {
        const std::string shell = xdotool({"getwindowgeometry", "--shell", id}).value_or("");
        auto value = [&](const std::string& key) {
            const size_t at = shell.find("\n" + key + "=");
            return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + key.size() + 2);
        };
        return {value("WIDTH"), value("HEIGHT")};
    }

    bool wait_for_size(const std::string& id, int width, int height)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (size_of(id) == std::make_pair(width, height))
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Starts a game with a click and pauses it: from then on every frame
    // shows the same picture, so a capture and a screenshot taken a few frames
    // apart can be compared, however far behind its rate a loaded machine or
    // an emulator leaves the game. False when no paused picture appeared.
    bool hold_still(const std::string& id)
    {
        if (!xdotool({"mousemove", "--window", id, "240", "136", "click", "1"}))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(300ms);
            if (!xdotool({"key", "--window", id, "s"}))
                return false;
            const Image shot = take_screenshot();
            // The status lines say a game is on, the message in the middle
            // that it is paused.
            const bool playing = status_lines(shot);
            if (playing && message(shot))
                return true;
            if (playing && !xdotool({"key", "--window", id, "p"}))
                return false;
        }
        return false;
    }

    // The next screenshot to appear in the working directory, read and removed.
    Image take_screenshot()
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::directory_iterator(work_)) {
                if (entry.path().extension() != ".bmp")
                    continue;
                Image shot = read_bmp(entry.path());
                if (shot.width == 0)
                    continue;  // still being written
                fs::remove(entry.path());
                return shot;
            }
            std::this_thread::sleep_for(20ms);
        }
        return {};
    }

    // A capture of the window or the screen next to a screenshot of the held
    // picture. A capture taken before the game drew its first frame at a new
    // size is tried again.
    Seen capture_with_screenshot(const std::string& id, const std::string& target, int left, int top, int scale)
    {
        Seen seen;
        for (int attempt = 0; attempt < 3 && seen.differences != 0; ++attempt) {
            std::this_thread::sleep_for(300ms);
            seen.capture = capture(target);
            if (!xdotool({"key", "--window", id, "s"}))
                break;
            seen.shot = take_screenshot();
            if (seen.capture.width == 0 || seen.shot.width != 480 || seen.shot.height != 272)
                break;
            seen.differences = differences(seen.capture, seen.shot, left, top, scale);
        }
        return seen;
    }

    std::string import_;
};

void expect_picture(const char* what, const Seen& seen, int width, int height)
{
    EXPECT_EQ(seen.shot.width, 480) << what << ": the screenshot stays the game's picture";
    EXPECT_EQ(seen.shot.height, 272) << what;
    EXPECT_EQ(seen.capture.width, width) << what;
    EXPECT_EQ(seen.capture.height, height) << what;
    EXPECT_EQ(seen.differences, 0) << what << ": pixels unlike the screenshot's blocks";
}

class WindowScale : public ScaledWindowTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    WindowScale() { screen_ = GetParam().screen; }
};

TEST_P(WindowScale, OpensAtTheLargestWholeScaleWithExactBlocks)
{
    const ScaleCase& c = GetParam();
    const unsigned long window = start_game(c.env);
    if (window == 0)
        FAIL() << "no window captioned \"" GAME_CAPTION "\": " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);
    ASSERT_TRUE(wait_for_size(id, c.width, c.height))
        << "window of " << size_of(id).first << " x " << size_of(id).second;
    ASSERT_TRUE(hold_still(id)) << "no paused game";

    expect_picture("the window", capture_with_screenshot(id, id, 0, 0, c.scale), c.width, c.height);

    ASSERT_TRUE(xdotool({"key", "--window", id, "Return"}).has_value());
    expect_clean_exit(game_->finish(kRunLimit));
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowScale,
                         ::testing::Values(ScaleCase{"FullHd", "1920x1080x24", 1440, 816, 3, {}},
                                           ScaleCase{"Svga", "800x600x24", 480, 272, 1, {}},
                                           // sdl12-compat's own enlargement, smoothed, is
                                           // never stacked on the game's.
                                           ScaleCase{"FullHdCompatScalingAsked", "1920x1080x24", 1440, 816, 3,
                                                     {{"SDL12COMPAT_WINDOW_SCALING", "2"}}}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

class Fullscreen : public ScaledWindowTest {
protected:
    Fullscreen() { screen_ = "1920x1080x24"; }
};

TEST_F(Fullscreen, F11FillsTheScreenAndF11AgainRestoresTheWindow)
{
    const unsigned long window = start_game();
    if (window == 0)
        FAIL() << "no window captioned \"" GAME_CAPTION "\": " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);
    ASSERT_TRUE(wait_for_size(id, 1440, 816));
    // F11 acts in a paused game as in flight.
    ASSERT_TRUE(hold_still(id)) << "no paused game";

    ASSERT_TRUE(xdotool({"key", "--window", id, "F11"}).has_value());
    ASSERT_TRUE(wait_for_size(id, 1920, 1080))
        << "window of " << size_of(id).first << " x " << size_of(id).second;
    // sdl12-compat (SDL 2) asks the window manager to place a fullscreen
    // window, and Xvfb runs none: the window takes the screen's size where it
    // stood. The test moves it as a manager would; classic SDL places it itself.
    if (compat_library()) {
        ASSERT_TRUE(xdotool({"windowmove", "--sync", id, "0", "0"}).has_value());
    }
    // The largest whole scale that fits 1920 x 1080 is 3: 1440 x 816, centred.
    expect_picture("fullscreen", capture_with_screenshot(id, "root", 240, 132, 3), 1920, 1080);

    ASSERT_TRUE(xdotool({"key", "--window", id, "F11"}).has_value());
    ASSERT_TRUE(wait_for_size(id, 1440, 816))
        << "window of " << size_of(id).first << " x " << size_of(id).second;
    expect_picture("back in the window", capture_with_screenshot(id, id, 0, 0, 3), 1440, 816);

    ASSERT_TRUE(xdotool({"key", "--window", id, "Return"}).has_value());
    expect_clean_exit(game_->finish(kRunLimit));
}

// --- the first minute in a real window -----------------------------------------

// Gives the input focus to the window, or to the root window (no window of the
// game) when window is 0, as switching to another program does; empty, or
// what went wrong.
std::string set_input_focus(const std::string& display_name, unsigned long window)
{
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return std::string("cannot load libX11: ") + dlerror();
    auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto root_window = reinterpret_cast<Window (*)(Display*)>(dlsym(lib, "XDefaultRootWindow"));
    auto set_focus = reinterpret_cast<int (*)(Display*, Window, int, Time)>(dlsym(lib, "XSetInputFocus"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(lib, "XSync"));
    auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
    std::string problem;
    if (!open_display || !root_window || !set_focus || !sync || !close_display) {
        problem = "libX11 lacks a needed function";
    } else if (Display* display = open_display(display_name.c_str()); display == nullptr) {
        problem = "cannot open display " + display_name;
    } else {
        set_focus(display, window != 0 ? window : root_window(display), RevertToParent, CurrentTime);
        sync(display, False);
        close_display(display);
    }
    dlclose(lib);
    return problem;
}

class FirstMinute : public WindowTest {
protected:
    // Asks the game for a screenshot and reads it: the newest BMP in the
    // working directory.
    Image screenshot(const std::string& id)
    {
        std::set<fs::path> before;
        for (const auto& entry : fs::directory_iterator(work_))
            before.insert(entry.path());
        if (!xdotool({"key", "--window", id, "s"}))
            return {};
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::directory_iterator(work_)) {
                if (entry.path().extension() == ".bmp" && before.count(entry.path()) == 0) {
                    std::this_thread::sleep_for(200ms);
                    return read_bmp(entry.path());
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

};

// The title says CLICK TO START: a real click (not a key) starts the game.
TEST_F(FirstMinute, AClickOnTheTitleStartsTheGame)
{
    const unsigned long window = start_game();
    if (window == 0)
        FAIL() << "no window captioned \"" GAME_CAPTION "\": " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);
    std::this_thread::sleep_for(300ms);

    const Image title = screenshot(id);
    ASSERT_EQ(title.width, 480);
    EXPECT_TRUE(message(title)) << "CLICK TO START";
    EXPECT_FALSE(status_lines(title));

    ASSERT_TRUE(xdotool({"mousemove", "--window", id, "240", "136", "click", "1"}).has_value());
    std::this_thread::sleep_for(500ms);
    const Image flying = screenshot(id);
    ASSERT_EQ(flying.width, 480);
    EXPECT_TRUE(status_lines(flying)) << "the game did not start";
    EXPECT_FALSE(message(flying)) << "the title's message is gone, and nothing else is shown";

    ASSERT_TRUE(xdotool({"key", "--window", id, "Return"}).has_value());
    expect_clean_exit(game_->finish(kRunLimit));
}

// Switching to another window in flight pauses: PAUSED stays over the picture
// however long the player is away, and P goes on.
TEST_F(FirstMinute, LosingTheFocusInFlightPausesUntilP)
{
    const unsigned long window = start_game();
    if (window == 0)
        FAIL() << "no window captioned \"" GAME_CAPTION "\": " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);
    ASSERT_EQ(set_input_focus(display_->name(), window), "");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(xdotool({"mousemove", "--window", id, "240", "136", "click", "1"}).has_value());
    std::this_thread::sleep_for(300ms);
    const Image flying = screenshot(id);
    ASSERT_TRUE(status_lines(flying)) << "the click did not start the game";
    ASSERT_FALSE(message(flying));

    ASSERT_EQ(set_input_focus(display_->name(), 0), "");
    std::this_thread::sleep_for(1s);
    const Image away = screenshot(id);
    EXPECT_TRUE(message(away)) << "PAUSED";
    std::this_thread::sleep_for(1s);
    const Image later = screenshot(id);
    EXPECT_TRUE(later.pixels == away.pixels) << "the paused picture stays as it was";

    ASSERT_EQ(set_input_focus(display_->name(), window), "");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(xdotool({"key", "--window", id, "p"}).has_value());
    std::this_thread::sleep_for(300ms);
    const Image again = screenshot(id);
    EXPECT_TRUE(status_lines(again));
    EXPECT_FALSE(message(again)) << "P resumed the flight";

    ASSERT_TRUE(xdotool({"key", "--window", id, "Return"}).has_value());
    expect_clean_exit(game_->finish(kRunLimit));
}

}  // namespace

namespace {

// --- recording and playing flights -------------------------------------------

const char kFlightHead[] = "vostrel-replay 1\nseed 5\n";

std::string repeat_line(const std::string& line, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += line;
    return text;
}

TEST_F(MainTest, HelpListsRecordAndPlay)
{
    const Outcome o = run(game_argv({"--help"}), headless(), kRunLimit);
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("--record FILE"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("--play FILE"), std::string::npos) << o.out;
    EXPECT_EQ(o.err, "");
}

struct BadFlightCase {
    const char* name;
    std::string text;      // the file's bytes; a directory when null-named
    bool directory;
    const char* message;   // after "vostrel: PATH:"
};

void PrintTo(const BadFlightCase& c, std::ostream* os) { *os << c.name; }

class BadFlight : public MainTest, public ::testing::WithParamInterface<BadFlightCase> {};

// Each refused before a window opens: one line naming the file and the line,
// status 2, nothing else.
TEST_P(BadFlight, IsNamedWithItsLineAndStatusTwo)
{
    const BadFlightCase& c = GetParam();
    const fs::path file = work_ / "bad.replay";
    if (c.directory)
        fs::create_directory(file);
    else if (std::string(c.name) != "Missing")
        std::ofstream(file, std::ios::binary) << c.text;
    const Outcome o = run(game_argv({"--play", file.string()}), headless(), kRunLimit);
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, 2) << describe(o);
    const std::string head = "vostrel: " + file.string() + ":";
    EXPECT_TRUE(starts_with(o.err, head)) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFlight,
    ::testing::Values(BadFlightCase{"Missing", "", false, " cannot be opened"},
                      BadFlightCase{"Directory", "", true, " is a directory"},
                      BadFlightCase{"BlankLineBetweenFrames", std::string(kFlightHead) + "U\n\nL\n", false,
                                    "4: empty frame line"},
                      BadFlightCase{"Malformed", std::string(kFlightHead) + "U\nW\n", false, "4: held keys"},
                      BadFlightCase{"Oversized", std::string(kFlightHead) + repeat_line("U\n", 432001), false,
                                    "432003: too many frames"},
                      BadFlightCase{"UnknownVersion", "vostrel-replay 7\nseed 5\nU\n", false,
                                    "1: unknown replay version"},
                      BadFlightCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), false, "1: binary data"}),
    [](const ::testing::TestParamInfo<BadFlightCase>& info) { return std::string(info.param.name); });

TEST_F(MainTest, RecordRefusesWhatItCannotWriteBeforePlaying)
{
    fs::create_directory(work_ / "flights");
    std::ofstream(work_ / "flights" / "mine.replay") << "kept\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"a directory", {"--record", (work_ / "flights").string()}, "is a directory"},
        {"a missing directory", {"--record", (work_ / "none" / "x.replay").string()}, "cannot be written"},
        {"no file", {"--record"}, "--record needs a FILE"},
        {"no file to play", {"--play"}, "--play needs a FILE"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(game_argv(c.args), headless(), kRunLimit);
        ASSERT_TRUE(o.finished && o.exited) << c.name << ": " << describe(o);
        EXPECT_EQ(o.status, 2) << c.name << ": " << describe(o);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.name << ": " << o.err;
        EXPECT_EQ(o.err.find("Bye!"), std::string::npos) << c.name;
    }
    EXPECT_EQ(read_file(work_ / "flights" / "mine.replay"), "kept\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(work_ / "flights"), fs::directory_iterator()), 1);
}

std::vector<fs::path> screenshots_in(const fs::path& dir);

// A flight that launches a lander from the title and flies a little; one that
// never leaves the title; the same short flight as an editor or a chat may
// pass it on.
const std::string kShortFlight = std::string(kFlightHead) + "C\n" + repeat_line("U\n", 20);
const std::string kTitleFlight = std::string(kFlightHead) + repeat_line("-\n", 10);
const std::string kCopiedFlight = "\xEF\xBB\xBFvostrel-replay 1\r\nseed 5\r\nC\r\n" + repeat_line("U\r\n", 20) + "\r\n\n";
const std::string kUnendedFlight = kShortFlight.substr(0, kShortFlight.size() - 1);
const std::string kShotsFlight = std::string(kFlightHead) + "C s\n- s\nU s\nU\n";
const char kKept[] = "the player's own flight\n";

struct CommandCase {
    const char* name;
    std::vector<std::string> args;  // run in the working directory of the files below
    int status;
    const char* err;  // found in standard error
    std::vector<std::pair<const char*, std::string>> after;  // files and what they must hold
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public MainTest, public ::testing::WithParamInterface<CommandCase> {};

// The command lines a player types, each with what it must give: its status,
// its message, and what the files hold afterwards. Nothing writes a picture.
TEST_P(CommandLine, GivesWhatThePlayerExpects)
{
    const CommandCase& c = GetParam();
    for (const auto& [name, text] : std::vector<std::pair<const char*, std::string>>{
             {"short.replay", kShortFlight},
             {"title.replay", kTitleFlight},
             {"copied.replay", kCopiedFlight},
             {"unended.replay", kUnendedFlight},
             {"shots.replay", kShotsFlight},
             {"kept.replay", kKept}})
        std::ofstream(work_ / name, std::ios::binary) << text;
    fs::create_symlink("short.replay", work_ / "link.replay");
    const Outcome o = run(game_argv(c.args), headless(), 60s);
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, c.status) << describe(o);
    EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    for (const auto& [name, text] : c.after)
        EXPECT_TRUE(read_file(work_ / name) == text) << name << " holds:\n" << read_file(work_ / name).substr(0, 200);
    EXPECT_EQ(screenshots_in(work_).size(), 0u) << "a watched flight writes no picture";
    EXPECT_FALSE(fs::exists(work_ / "--play"));
}

INSTANTIATE_TEST_SUITE_P(
    Flights, CommandLine,
    ::testing::Values(
        CommandCase{"RecordAndPlayWithEquals", {"--play=short.replay", "--record=new.replay"}, 0, "Bye!\n",
                    {{"new.replay", kShortFlight}}},
        CommandCase{"ALoneFilePlays", {"short.replay", "--record", "new.replay"}, 0, "Bye!\n",
                    {{"new.replay", kShortFlight}}},
        CommandCase{"NothingFlownLeavesTheFile", {"--play", "title.replay", "--record", "kept.replay"}, 0,
                    "vostrel: no lander was launched; kept.replay is left as it was\n", {{"kept.replay", kKept}}},
        CommandCase{"PlayedIntoItself", {"--play", "short.replay", "--record", "short.replay"}, 2,
                    "vostrel: short.replay: is the flight being played", {{"short.replay", kShortFlight}}},
        CommandCase{"PlayedIntoItselfThroughALink", {"link.replay", "--record", "short.replay"}, 2,
                    "is the flight being played", {{"short.replay", kShortFlight}}},
        CommandCase{"PlayedIntoItselfByAnotherName", {"--record", "./short.replay", "--play", "short.replay"}, 2,
                    "is the flight being played", {{"short.replay", kShortFlight}}},
        CommandCase{"RecordIntoAnOption", {"--record", "--play", "short.replay"}, 2, "--record needs a FILE", {}},
        CommandCase{"ACopiedFlightPlays", {"copied.replay", "--record", "new.replay"}, 0, "Bye!\n",
                    {{"new.replay", kShortFlight}}},
        CommandCase{"AFlightWithoutItsLastLineEndPlays", {"unended.replay", "--record", "new.replay"}, 0, "Bye!\n",
                    {{"new.replay", kShortFlight}}},
        CommandCase{"WatchedScreenshotsAreNotTaken", {"shots.replay", "--record", "new.replay"}, 0, "Bye!\n",
                    {{"new.replay", kShotsFlight}}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// A pipe with nobody writing is given up within about a second; one that is
// written plays.
TEST_F(MainTest, APipeNeverHangs)
{
    const fs::path fifo = work_ / "flight.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto begin = std::chrono::steady_clock::now();
    const Outcome idle = run(game_argv({"--play", fifo.string()}), headless(), 20s);
    ASSERT_TRUE(idle.finished && idle.exited) << describe(idle);
    EXPECT_EQ(idle.status, 2);
    EXPECT_NE(idle.err.find("nothing came from it for a second"), std::string::npos) << idle.err;
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);

    auto game = spawn(game_argv({"--play", fifo.string(), "--record", (work_ / "new.replay").string()}), headless());
    std::this_thread::sleep_for(200ms);
    {
        std::ofstream writer(fifo, std::ios::binary);
        writer << kShortFlight;
    }
    expect_clean_exit(game->finish(60s));
    EXPECT_EQ(read_file(work_ / "new.replay"), kShortFlight);
}

// A game that fails before its first frame, and a flight that cannot be
// written: the file keeps what it held, and the status says so.
TEST_F(MainTest, AFlightIsNeverWrittenHalfOrEmpty)
{
    // Longer than the file size allowed below, its message shorter.
    std::ofstream(work_ / "short.replay") << kShortFlight << repeat_line("L\n", 60);
    std::ofstream(work_ / "kept.replay") << kKept;
    fs::remove(work_ / kEngineFile);
    const Outcome failed = run(game_argv({"short.replay", "--record", "kept.replay"}), headless());
    ASSERT_TRUE(failed.finished && failed.exited) << describe(failed);
    EXPECT_EQ(failed.status, 255) << describe(failed);
    EXPECT_EQ(read_file(work_ / "kept.replay"), kKept);
    fs::copy_file(data_ / fs::path(kEngineFile).filename(), work_ / kEngineFile);

    // Files may grow to 100 bytes: the message fits, the flight does not.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit reduced = saved;
    reduced.rlim_cur = 100;
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &reduced), 0);
    auto child = spawn(game_argv({"short.replay", "--record", "kept.replay"}), headless());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    const Outcome o = child->finish(60s);
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, 1) << describe(o);
    EXPECT_NE(o.err.find("kept.replay: the flight could not be written: File too large"), std::string::npos) << o.err;
    EXPECT_EQ(read_file(work_ / "kept.replay"), kKept);
    EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), 3) << "no temporary file left";
}

struct SignalCase {
    const char* name;
    int signal;
    int status;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalKeepsTheFlight : public MainTest, public ::testing::WithParamInterface<SignalCase> {};

// Closing the terminal, Ctrl+C and a session's end keep what was flown: the
// file holds the flight up to the signal, readable as a whole flight.
TEST_P(SignalKeepsTheFlight, UpToTheSignal)
{
    const SignalCase& c = GetParam();
    const std::string played = std::string(kFlightHead) + "C\n" + repeat_line("U\n-\n", 3000);
    std::ofstream(work_ / "long.replay") << played;
    std::ofstream(work_ / "kept.replay") << kKept;
    auto child = spawn(game_argv({"long.replay", "--record", "kept.replay"}), headless());
    std::this_thread::sleep_for(game_emulator() != nullptr ? kEmulatedStartup + 1500ms : 1500ms);
    ASSERT_TRUE(child->running()) << describe(child->finish(0ms));
    kill(child->pid(), c.signal);
    const Outcome o = child->finish(kRunLimit);
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, c.status) << describe(o);
    const std::string kept = read_file(work_ / "kept.replay");
    EXPECT_TRUE(starts_with(played, kept)) << kept.substr(0, 200);
    EXPECT_GT(kept.size(), std::string(kFlightHead).size() + 10) << kept;
    Replay back;
    std::string error;
    EXPECT_TRUE(replay_read((work_ / "kept.replay").string(), back, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalKeepsTheFlight,
                         ::testing::Values(SignalCase{"Sighup", SIGHUP, 128 + SIGHUP},
                                           SignalCase{"Sigint", SIGINT, 0},
                                           SignalCase{"Sigterm", SIGTERM, 0}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A committed flight played by the game itself, and recorded again as it
// plays, is the same file: --play steers exactly as the flight says.
TEST_F(MainTest, PlayShowsACommittedFlightToItsEndAndRecordsItAgain)
{
    const fs::path played = data_ / "replays" / "crash.replay";
    const fs::path again = work_ / "again.replay";
    const Outcome o = run(game_argv({"--play", played.string(), "--record", again.string()}), headless(), 60s);
    expect_clean_exit(o);
    EXPECT_TRUE(read_file(again) == read_file(played)) << read_file(again).substr(0, 200);
}

// The BMP files in a directory, by name.
std::vector<fs::path> screenshots_in(const fs::path& dir)
{
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".bmp")
            shots.push_back(entry.path());
    }
    std::sort(shots.begin(), shots.end());
    return shots;
}

// Waits until the directory holds `count` screenshots, each written whole.
bool wait_for_screenshots(const fs::path& dir, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto shots = screenshots_in(dir);
        if (shots.size() >= count && check_screenshot(shots[count - 1]).find("BMP") == std::string::npos &&
            check_screenshot(shots[count - 1]).find("pixel") == std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The window carries the game's icon: classic SDL 1.2 gives it as WM_HINTS'
// pixmap, SDL 2 under sdl12-compat as _NET_WM_ICON.
TEST_F(WindowTest, TheWindowHasTheGamesIcon)
{
    const std::string xprop = find_program("xprop");
    if (xprop.empty())
        GTEST_SKIP() << "xprop (x11-utils) is needed to read the window's properties";
    const unsigned long window = start_game();
    if (window == 0)
        FAIL() << "no window: " << describe(game_->finish(0ms));
    const Outcome o = run({xprop, "-id", std::to_string(window), "WM_HINTS", "_NET_WM_ICON"}, x11(), 10s);
    ASSERT_TRUE(o.finished && o.exited && o.status == 0) << describe(o);
    const bool pixmap = o.out.find("bitmap id # to use for icon") != std::string::npos;
    const bool pixels = o.out.find("Icon (32 x 32)") != std::string::npos;
    EXPECT_TRUE(pixmap || pixels) << o.out.substr(0, 400);
    ASSERT_TRUE(xdotool({"key", "--window", std::to_string(window), "Return"}).has_value());
    expect_clean_exit(game_->finish(kRunLimit));
}

// The display connection lost in flight (the X server gone, or the window's
// client killed): Xlib ends the game, and the flight flown so far is kept.
TEST_F(WindowTest, ALostDisplayKeepsTheFlight)
{
    const fs::path flight = work_ / "mine.replay";
    std::ofstream(flight) << kKept;
    const unsigned long window = start_game({}, {"--record", flight.string()});
    if (window == 0)
        FAIL() << "no window: " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);
    ASSERT_TRUE(xdotool({"keydown", "--window", id, "Control_L"}).has_value());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(xdotool({"keyup", "--window", id, "Control_L"}).has_value());
    ASSERT_TRUE(xdotool({"windowkill", id}).has_value());
    const Outcome o = game_->finish(kRunLimit);
    ASSERT_TRUE(o.finished) << describe(o);
    // The X library's own exit, as the manual says.
    EXPECT_TRUE(o.exited && o.status == 1) << describe(o);
    const std::string text = read_file(flight);
    ASSERT_TRUE(starts_with(text, "vostrel-replay 1\nseed ")) << text.substr(0, 100) << "\n" << describe(o);
    EXPECT_NE(text.find("\nC\n"), std::string::npos) << text;
    Replay back;
    std::string error;
    EXPECT_TRUE(replay_read(flight.string(), back, error)) << error;
}

// Played by a person in a real window with --record, the flight replays in
// another run of the game to the very picture the window showed when the
// player saved a screenshot; played in the window again, P stops it, s and
// Return act, and the keys steer nothing.
TEST_F(WindowTest, ARecordedFlightPlaysBackAsItWasFlown)
{
    const fs::path flight = work_ / "mine.replay";
    const unsigned long window = start_game({}, {"--record", flight.string()});
    if (window == 0)
        FAIL() << "no window: " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);
    ASSERT_TRUE(xdotool({"keydown", "--window", id, "Control_L"}).has_value());
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(xdotool({"keyup", "--window", id, "Control_L"}).has_value());
    ASSERT_TRUE(xdotool({"keydown", "--window", id, "Up"}).has_value());
    ASSERT_TRUE(xdotool({"keydown", "--window", id, "Left"}).has_value());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(xdotool({"keyup", "--window", id, "Left"}).has_value());
    // Late enough in the flight that its playback below is paused well before
    // it, on a loaded machine too.
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(xdotool({"key", "--window", id, "s"}).has_value());
    ASSERT_TRUE(wait_for_screenshots(work_, 1));
    ASSERT_TRUE(xdotool({"keyup", "--window", id, "Up"}).has_value());
    ASSERT_TRUE(xdotool({"key", "--window", id, "Return"}).has_value());
    expect_clean_exit(game_->finish(kRunLimit));
    game_.reset();

    const std::string text = read_file(flight);
    ASSERT_TRUE(starts_with(text, "vostrel-replay 1\nseed ")) << text.substr(0, 100);
    for (const char* line : {"\nC\n", "\nLU\n", " s\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_TRUE(ends_with(text, " Q\n")) << text.substr(text.size() > 100 ? text.size() - 100 : 0);
    const std::vector<fs::path> flown = screenshots_in(work_);
    ASSERT_EQ(flown.size(), 1u);
    const std::string flown_picture = read_file(flown[0]);

    // Replayed here, headless, up to the frame that took the s: the picture
    // then is the one the window saved.
    Replay replayed;
    std::string error;
    ASSERT_TRUE(replay_read(flight.string(), replayed, error)) << error;
    size_t shot_frame = 0;
    while (shot_frame < replay_frame_count(replayed) && frame_at(replayed, shot_frame).presses.find('s') == std::string::npos)
        ++shot_frame;
    ASSERT_LT(shot_frame, replay_frame_count(replayed));
    replay_keep_frames(replayed, shot_frame);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    replay_play(replayed, true, [](int, bool) {});
    const fs::path replayed_picture = root_ / "replayed.bmp";
    ASSERT_EQ(SDL_SaveBMP(DISPLAY, replayed_picture.c_str()), 0) << SDL_GetError();
    game_cleanup();
    EXPECT_TRUE(read_file(replayed_picture) == flown_picture) << "the picture at the screenshot differs";

    // In the window: P holds the playback, so two screenshots match; the
    // flight's own s writes nothing; keys held meanwhile do not steer, so the
    // flight recorded again as it is watched is the same; Return ends it.
    for (const fs::path& shot : screenshots_in(work_))
        fs::remove(shot);
    const fs::path again_flight = root_ / "again.replay";
    const unsigned long again = start_game({}, {"--play", flight.string(), "--record", again_flight.string()});
    if (again == 0)
        FAIL() << "no window: " << describe(game_->finish(0ms));
    const std::string id2 = std::to_string(again);
    ASSERT_TRUE(xdotool({"key", "--window", id2, "p"}).has_value());
    ASSERT_TRUE(xdotool({"keydown", "--window", id2, "Right"}).has_value());
    ASSERT_TRUE(xdotool({"key", "--window", id2, "s"}).has_value());
    ASSERT_TRUE(wait_for_screenshots(work_, 1));
    ASSERT_TRUE(xdotool({"key", "--window", id2, "s"}).has_value());
    ASSERT_TRUE(wait_for_screenshots(work_, 2));
    const std::vector<fs::path> paused = screenshots_in(work_);
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_TRUE(read_file(paused[0]) == read_file(paused[1])) << "paused, the picture stands still";
    ASSERT_TRUE(xdotool({"key", "--window", id2, "p"}).has_value());
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(xdotool({"keyup", "--window", id2, "Right"}).has_value());
    // The flight ends on its own Return, after its own s.
    expect_clean_exit(game_->finish(kRunLimit));
    EXPECT_EQ(screenshots_in(work_).size(), 2u) << "the watched flight's s wrote a picture";
    EXPECT_TRUE(read_file(again_flight) == text) << "a held key steered the playback";
}


// --- proofs and best flights ---------------------------------------------------

// Today's UTC date as --verify names a daily flight's day.
std::string utc_today()
{
    int year, month, day;
    if (!daily_today(std::time(nullptr), year, month, day))
        return "";
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// What --verify prints for files and links, without any display or sound
// device named; and a bad flight refused as --play refuses it.
TEST_F(MainTest, VerifyPrintsWhatAFlightProves)
{
    const std::string daily = std::string("vostrel-replay 1\nseed ") + std::to_string(daily_seed(2026, 12, 17)) +
                              "\nC\nU\n";
    std::ofstream(work_ / "daily.replay") << daily;
    std::ofstream(work_ / "bad.replay") << kFlightHead << "U\nW\n";
    const std::string landing = (data_ / "replays" / "landing.replay").string();
    const std::string landing_proof = "seed 6 frames 1794 landed 1668 x5 644 score 644 fuel 787\n";
    const std::string short_link = flight_link(read_file(landing));
    // As Python's urlsafe_b64encode pads it, and pasted with its line end.
    const std::string letters = base64url(deflate_raw(read_file(landing)));
    const std::string padded_link = "#flight=" + letters + std::string((4 - letters.size() % 4) % 4, '=') + "\r\n";
    const TwoGameFlight two = two_game_flight();
    ASSERT_TRUE(replay_write((work_ / "two.replay").string(), two.flight));
    const std::string two_proof = "seed 6 frames " + std::to_string(replay_frame_count(two.flight)) + " game " +
                                  std::to_string(two.second_start) + " crashed " + std::to_string(two.second_crash) +
                                  " score 0 fuel " + std::to_string(two.fuel) + "\n";
    const struct {
        const char* name;
        std::string flight;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"a file", landing, 0, landing_proof, ""},
        {"a link", short_link, 0, landing_proof, ""},
        {"a padded link with a line end", padded_link, 0, landing_proof, ""},
        {"a run of two games gives its last", "two.replay", 0, two_proof, ""},
        {"a daily flight names its day", "daily.replay", 0,
         "seed " + std::to_string(daily_seed(2026, 12, 17)) + " day 2026-12-17 frames 2 score 0 fuel 999\n", ""},
        {"a malformed file", "bad.replay", 2, "", "vostrel: bad.replay:4: held keys must be letters of LRUC or -\n"},
        {"a missing file", "none.replay", 2, "", "vostrel: none.replay: cannot be opened: No such file or directory\n"},
        {"a damaged link", short_link.substr(0, short_link.size() / 8 * 4), 2, "",
         "vostrel: the link's flight is cut short\n"},
    };
    const EnvEdits no_devices = {{"SDL_VIDEODRIVER", std::nullopt}, {"SDL_AUDIODRIVER", std::nullopt},
                                 {"DISPLAY", std::nullopt}};
    for (const auto& c : cases) {
        const Outcome o = run(game_argv({"--verify", c.flight}), headless(no_devices), 60s);
        ASSERT_TRUE(o.finished && o.exited) << c.name << ": " << describe(o);
        EXPECT_EQ(o.status, c.status) << c.name << ": " << describe(o);
        EXPECT_EQ(o.out, c.out) << c.name;
        EXPECT_EQ(o.err, c.err) << c.name;
        if (c.status == 2) {
            const Outcome played = run(game_argv({"--play", c.flight}), headless(), 60s);
            EXPECT_EQ(played.status, 2) << c.name;
            EXPECT_EQ(played.err, o.err) << c.name << ": --play says it the same way";
        }
    }
}

// A link plays as its file does.
TEST_F(MainTest, ALinkPlaysAsItsFile)
{
    const Outcome o =
        run(game_argv({flight_link(kShortFlight), "--record", "new.replay"}), headless(), 60s);
    expect_clean_exit(o);
    EXPECT_EQ(read_file(work_ / "new.replay"), kShortFlight);
}

// A file whose name holds "#flight=" is the file it names, for --play, a lone
// argument and --verify alike: only a name that is no file is taken as a link.
TEST_F(MainTest, AFileNamedLikeALinkIsReadAsItsFile)
{
    std::ofstream(work_ / "short.replay") << kShortFlight;
    std::ofstream(work_ / "ann#flight=1.replay") << kShortFlight;
    const Outcome plain = run(game_argv({"--verify", "short.replay"}), headless(), 60s);
    ASSERT_TRUE(plain.finished && plain.exited) << describe(plain);
    ASSERT_EQ(plain.status, 0) << describe(plain);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--verify", "ann#flight=1.replay"},
          std::vector<std::string>{"--verify", (work_ / "ann#flight=1.replay").string()}}) {
        const Outcome o = run(game_argv(args), headless(), 60s);
        ASSERT_TRUE(o.finished && o.exited) << args.back() << ": " << describe(o);
        EXPECT_EQ(o.status, 0) << args.back() << ": " << describe(o);
        EXPECT_EQ(o.out, plain.out) << args.back();
        EXPECT_EQ(o.err, "") << args.back();
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ann#flight=1.replay", "--record", "lone.replay"},
          std::vector<std::string>{"--play=ann#flight=1.replay", "--record", "played.replay"}}) {
        expect_clean_exit(run(game_argv(args), headless(), 60s));
        EXPECT_EQ(read_file(work_ / args.back()), kShortFlight) << args.front();
    }
}

// --best lists only the flights that replay to the score their names claim.
TEST_F(MainTest, BestListsOnlyProvedFlights)
{
    const fs::path best = root_ / "xdg" / "vostrel" / "best";
    const Outcome none = run(game_argv({"--best"}), headless(), 60s);
    ASSERT_TRUE(none.finished && none.exited) << describe(none);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "vostrel: no best flights kept yet in " + best.string() + "\n");

    fs::create_directories(best);
    fs::copy_file(data_ / "replays" / "landing.replay", best / "644_2026-12-17_120000.replay");
    fs::copy_file(data_ / "replays" / "landing.replay", best / "9999_2026-12-17_120001.replay");
    fs::copy_file(data_ / "replays" / "crash.replay", best / "0_2026-12-17_120002.replay");
    std::ofstream(best / "700_2026-12-17_120003.replay") << "not a flight\n";
    const Outcome o = run(game_argv({"--best"}), headless(), 60s);
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "1 644 2026-12-17 12:00:00 " + (best / "644_2026-12-17_120000.replay").string() + "\n" +
                         "2 0 2026-12-17 12:00:02 " + (best / "0_2026-12-17_120002.replay").string() + "\n");
    EXPECT_EQ(o.err, "vostrel: " + (best / "9999_2026-12-17_120001.replay").string() +
                         ": does not prove its score: proves a score of 644 instead\n"
                         "vostrel: " + (best / "700_2026-12-17_120003.replay").string() +
                         ": does not prove its score: unreadable: line 1: not a replay (expected 'vostrel-replay 1')\n");

    // Only files that do not prove: none is listed, and none is kept yet.
    fs::remove(best / "644_2026-12-17_120000.replay");
    fs::remove(best / "0_2026-12-17_120002.replay");
    fs::remove(best / "700_2026-12-17_120003.replay");
    const Outcome fakes = run(game_argv({"--best"}), headless(), 60s);
    EXPECT_EQ(fakes.status, 0) << describe(fakes);
    EXPECT_EQ(fakes.out, "");
    EXPECT_EQ(fakes.err, "vostrel: " + (best / "9999_2026-12-17_120001.replay").string() +
                             ": does not prove its score: proves a score of 644 instead\n");
}

// Proving and listing need no sound files, no working directory of the game
// and no home: from an empty directory, with neither XDG_DATA_HOME nor HOME
// set, --verify proves and --best says that there is no place for the list.
TEST_F(MainTest, ProvingAndListingWorkFromAnywhere)
{
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path best = root_ / "xdg" / "vostrel" / "best";
    fs::create_directories(best);
    fs::copy_file(data_ / "replays" / "landing.replay", best / "644_2026-12-17_120000.replay");
    const std::string landing = (data_ / "replays" / "landing.replay").string();
    const EnvEdits homeless = {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}};
    const struct {
        const char* name;
        std::vector<std::string> args;
        EnvEdits env;
        std::string out;
        std::string err;
    } cases[] = {
        {"--verify", {"--verify", landing}, {}, "seed 6 frames 1794 landed 1668 x5 644 score 644 fuel 787\n", ""},
        {"--verify without a home", {"--verify", landing}, homeless,
         "seed 6 frames 1794 landed 1668 x5 644 score 644 fuel 787\n", ""},
        {"--best", {"--best"}, {}, "1 644 2026-12-17 12:00:00 " + (best / "644_2026-12-17_120000.replay").string() + "\n",
         ""},
        {"--best without a home", {"--best"}, homeless, "",
         "vostrel: no place for the best flights: neither XDG_DATA_HOME nor HOME is set\n"},
    };
    for (const auto& c : cases) {
        const std::string n = std::to_string(children_++);
        Child child(game_argv(c.args), elsewhere, headless(c.env), root_ / ("out" + n), root_ / ("err" + n));
        const Outcome o = child.finish(60s);
        ASSERT_TRUE(o.finished && o.exited) << c.name << ": " << describe(o);
        EXPECT_EQ(o.status, 0) << c.name << ": " << describe(o);
        EXPECT_EQ(o.out, c.out) << c.name;
        EXPECT_EQ(o.err, c.err) << c.name;
    }
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is made where it runs";
}

// A whole daily game played by key presses in a window, the throttle held
// until the tank is empty, beside nine kept flights that prove their score and
// nine copies that claim more than they prove: kept as the tenth best (the
// copies take no place), named by the farewell with its day and rank, listed
// by --best with the copies apart, and proved by --verify to the same score
// on today's terrain. The list lies where a shell needs quotes (a space and a
// quote): the farewell's command, pasted into a shell, proves the kept file.
TEST_F(WindowTest, AGamePlayedToItsEndIsKeptAmongTheBest)
{
    const fs::path xdg = root_ / "my data's";
    const fs::path best = xdg / "vostrel" / "best";
    fs::create_directories(best);
    std::set<fs::path> before;
    for (int n = 1; n <= 9; ++n) {
        const std::string day = "2026-12-0" + std::to_string(n) + "_120000.replay";
        for (const std::string& name : {"644_" + day, "99999_" + day}) {
            fs::copy_file(data_ / "replays" / "landing.replay", best / name);
            before.insert(best / name);
        }
    }
    const EnvEdits list = {{"XDG_DATA_HOME", xdg.string()}};
    const std::string day_before = utc_today();
    const unsigned long window = start_game(list, {"--daily"});
    if (window == 0)
        FAIL() << "no window captioned \"" GAME_CAPTION "\": " << describe(game_->finish(0ms));
    const std::string id = std::to_string(window);
    ASSERT_TRUE(xdotool({"keydown", "--window", id, "Control_L"}).has_value());
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(xdotool({"keyup", "--window", id, "Control_L"}).has_value());
    ASSERT_TRUE(xdotool({"keydown", "--window", id, "Up"}).has_value());

    // The tank lasts about 100 s of throttle, and each crash waits 3.5 s.
    const auto deadline = std::chrono::steady_clock::now() + 400s;
    std::vector<fs::path> kept;
    while (kept.empty() && game_->running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1s);
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(best, ignored)) {
            if (entry.path().extension() == ".replay" && before.count(entry.path()) == 0)
                kept.push_back(entry.path());
        }
    }
    ASSERT_TRUE(xdotool({"keyup", "--window", id, "Up"}).has_value());
    ASSERT_EQ(kept.size(), 1u) << "no flight kept: " << describe(game_->finish(0ms));
    ASSERT_TRUE(xdotool({"key", "--window", id, "Return"}).has_value());
    const Outcome o = game_->finish(kRunLimit);
    ASSERT_TRUE(o.finished && o.exited) << describe(o);
    EXPECT_EQ(o.status, 0);
    for (const fs::path& path : before)
        EXPECT_TRUE(fs::exists(path)) << path;
    const std::string name = kept[0].filename().string();
    const std::string score = name.substr(0, name.find('_'));
    const std::string head = "Bye! Your game of " + score + " points on the terrain of ";
    const std::string middle = " is kept as 10th of your 10 best flights; watch it with: vostrel --play ";
    ASSERT_TRUE(starts_with(o.err, head)) << o.err;
    const std::string day = o.err.substr(head.size(), 10);
    EXPECT_TRUE(day == day_before || day == utc_today()) << o.err;
    ASSERT_TRUE(starts_with(o.err.substr(head.size() + 10), middle)) << o.err;
    std::string word = o.err.substr(head.size() + 10 + middle.size());
    ASSERT_TRUE(ends_with(word, "\n")) << o.err;
    word.pop_back();
    EXPECT_EQ(word, "'" + root_.string() + "/my data'\\''s/vostrel/best/" + name + "'");

    const Outcome listed = run(game_argv({"--best"}), headless(list), 60s);
    ASSERT_TRUE(listed.finished && listed.exited) << describe(listed);
    EXPECT_TRUE(starts_with(listed.out, "1 644 2026-12-01 12:00:00 ")) << listed.out;
    EXPECT_NE(listed.out.find("\n10 " + score + " "), std::string::npos) << listed.out;
    EXPECT_TRUE(ends_with(listed.out, " " + kept[0].string() + "\n")) << listed.out;
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 10) << listed.out;
    EXPECT_EQ(std::count(listed.err.begin(), listed.err.end(), '\n'), 9) << listed.err;
    EXPECT_TRUE(starts_with(listed.err, "vostrel: " + (best / "99999_2026-12-01_120000.replay").string() +
                                            ": does not prove its score: proves a score of 644 instead\n"))
        << listed.err;

    // The command as pasted, with --verify for --play.
    const Outcome proved = run({"/bin/sh", "-c", "exec \"$0\" --verify " + word, binary_}, headless(list), 60s);
    ASSERT_TRUE(proved.finished && proved.exited) << describe(proved);
    EXPECT_EQ(proved.status, 0) << describe(proved);
    EXPECT_TRUE(ends_with(proved.out, " score " + score + " fuel 0\n")) << proved.out;
    EXPECT_NE(proved.out.find(" day " + day + " "), std::string::npos) << proved.out;
}

}  // namespace
