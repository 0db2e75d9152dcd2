// Screenshots: the BMP written, the choice among the names of one second, and
// what happens when a name is taken in odd ways or the file cannot be written.
// Each test works in a fresh temporary directory; data/ was only needed at
// start-up.

#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// The game's own check goes through lstat; the test below answers for it so
// that it can make a name taken right after the game found it free, as another
// program could.
struct NameRace {
    void (*take)(const std::string& name) = nullptr;  // armed while set
    std::string taken;                                // the name it took
};
// lstat has a fixed signature, so the test and the replacement below share their state through
// this global. With take unset the replacement only reports what the file system says.
NameRace RACE;

}  // namespace

// An lstat defined in the program itself is used in place of the C library's for the program's own
// calls. It stands outside the unnamed namespaces because those would give it internal linkage,
// and then it would replace nothing.
extern "C" int lstat(const char* path, struct stat* info) noexcept
{
    // fstatat with these two arguments gives the same answer as lstat: relative to the working
    // directory, and about a link itself, not its target.
    const int result = fstatat(AT_FDCWD, path, info, AT_SYMLINK_NOFOLLOW);
    const std::string name = path;
    // The hook fires only for a .bmp name just found free. The length test comes first because
    // size() - 4 would wrap around for a shorter name.
    if (result != 0 && RACE.take != nullptr && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".bmp") == 0) {
        // Taking the name makes system calls of its own that may change errno, and the caller must
        // still see the error of the failed lookup.
        const int saved_errno = errno;
        void (*take)(const std::string&) = RACE.take;
        // Disarming comes before the call, so that a lookup made by take itself cannot fire the
        // hook again, and so that one arming takes one name and leaves the next one free.
        RACE.take = nullptr;
        RACE.taken = name;
        take(name);
        errno = saved_errno;
    }
    return result;
}

namespace {

// The value lies just below 0, so a loop from PLAIN to LAST_NUMBER visits the names in the order
// they are tried: plain first, then _0 to _23, 25 in all.
const int PLAIN = -1;  // the name without a number
const int LAST_NUMBER = 23;
const char* const NO_NAME_MESSAGE = "game_make_screenshot could not generate filename\n";

// The fields add up to 4 + 1 + 2 + 1 + 2 + 1 + 6 = 17 characters, which fits the buffer with room
// to spare. Local time is used, as in the names the game makes.
std::string stamp_at(std::time_t t)
{
    std::tm local;
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y_%m_%d_%H%M%S", &local);
    return text;
}

std::string shot_name(const std::string& stamp, int number)
{
    // PLAIN gives the stamp with .bmp alone, and 7 gives the stamp with _7.bmp; the number is not
    // padded.
    return number == PLAIN ? stamp + ".bmp" : stamp + "_" + std::to_string(number) + ".bmp";
}

// PLAIN counts as one of the numbers. Skipping {1} leaves 24 of them, and an empty list gives all
// 25.
std::vector<int> all_numbers_but(std::vector<int> skipped)
{
    std::vector<int> numbers;
    for (int number = PLAIN; number <= LAST_NUMBER; ++number) {
        bool skip = false;
        for (int s : skipped)
            skip = skip || s == number;
        if (!skip)
            numbers.push_back(number);
    }
    return numbers;
}

// ASSERT_TRUE returns from this helper only, so the calling test goes on after a failure, which is
// still recorded.
void write_file(const std::string& name, const std::string& content)
{
    std::ofstream file(name, std::ios::binary);
    file << content;
    ASSERT_TRUE(file.good()) << name;
}

std::set<std::string> files_here()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

// This deletes everything in the working directory, so it may be called only after the fixture has
// moved to its temporary one. The names are collected first, so the directory is not changed while
// it is being listed, and a link is removed without its target.
void empty_directory()
{
    for (const std::string& name : files_here())
        std::filesystem::remove_all(name);
}

// Names that were not there before.
std::set<std::string> new_files(const std::set<std::string>& before)
{
    // Only additions are found; a file that disappeared does not show here.
    std::set<std::string> added;
    for (const std::string& name : files_here()) {
        if (before.count(name) == 0)
            added.insert(name);
    }
    return added;
}

// The stamps of the current second and the next one: a screenshot taken right
// after this uses one of them unless the clock jumps by more than a second.
struct TwoSeconds {
    // Members are initialised in the order they are declared, so first must stay above stamps,
    // which are computed from it.
    std::time_t first = std::time(nullptr);
    std::string stamps[2] = {stamp_at(first), stamp_at(first + 1)};

    // Made at second 100, the object knows the names of 100 and 101. A check still at 101 proves
    // that the screenshot fell into one of them, while at 102 it may have used a third name, and
    // the tests then skip.
    bool still_valid() const { return std::time(nullptr) <= first + 1; }

    // The one of the two names with this number that exists, or "".
    std::string existing(int number, const std::set<std::string>& names) const
    {
        for (const std::string& stamp : stamps) {
            if (names.count(shot_name(stamp, number)) != 0)
                return shot_name(stamp, number);
        }
        return "";
    }
};

// The screen as the game last drew it, one 0xRRGGBB per pixel.
std::vector<Uint32> screen_pixels()
{
    // The order is row by row, the same as in bmp_pixels, so the two vectors can be compared index
    // by index.
    std::vector<Uint32> pixels;
    for (int y = 0; y < DISPLAY->h; ++y) {
        for (int x = 0; x < DISPLAY->w; ++x)
            pixels.push_back(test_pixel(x, y));
    }
    return pixels;
}

// The pixels of a BMP file as 0xRRGGBB; empty when it does not load.
std::vector<Uint32> bmp_pixels(const std::string& name, int& width, int& height)
{
    std::vector<Uint32> pixels;
    // The sizes are cleared first, so a file that does not load leaves 0 by 0 instead of the
    // caller's old values.
    width = height = 0;
    SDL_Surface* loaded = SDL_LoadBMP(name.c_str());
    if (loaded == nullptr)
        return pixels;
    width = loaded->w;
    height = loaded->h;
    // The file's pixel layout can differ from the screen's. Converting to the screen's format lets
    // the loop below read whole Uint32 pixels, which holds as long as that format has 4 bytes a
    // pixel.
    SDL_Surface* converted = SDL_ConvertSurface(loaded, DISPLAY->format, SDL_SWSURFACE);
    // The loaded surface is freed before the conversion is checked, so both ways out release it.
    SDL_FreeSurface(loaded);
    if (converted == nullptr)
        return pixels;
    SDL_LockSurface(converted);
    for (int y = 0; y < converted->h; ++y) {
        // The pitch is in bytes and may be larger than the width times 4, so the row is found with
        // a byte pointer before the cast to pixels.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(converted->pixels) +
                                                            y * converted->pitch);
        for (int x = 0; x < converted->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], converted->format, &r, &g, &b);
            // Red goes into the top byte: 0xF0, 0x80 and 0x10 become 0xF08010, the form that
            // test_pixel and the pattern colours use.
            pixels.push_back((Uint32(r) << 16) | (Uint32(g) << 8) | b);
        }
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return pixels;
}

void fill_rect(int x, int y, int w, int h, Uint32 rgb)
{
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    // The Uint8 casts cut off the higher channels: 0x203050 shifted by 8 is 0x2030, of which 0x30
    // remains as green.
    SDL_FillRect(DISPLAY, &rect,
                 SDL_MapRGB(DISPLAY->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb)));
}

// A picture no frame draws: a dark blue screen with an orange square, colours
// whose channels all differ so that a swap of red and blue shows.
const Uint32 PATTERN_BACKGROUND = 0x203050;
const Uint32 PATTERN_SQUARE = 0xF08010;
// The square covers x 100 to 139 and y 60 to 89. It lies off the centre both ways, so a mirrored
// or upside-down picture would not match.
const SDL_Rect PATTERN_SQUARE_RECT = {100, 60, 40, 30};

// The background has to go first, since it fills the whole screen and would cover the square.
void draw_pattern()
{
    fill_rect(0, 0, DISPLAY->w, DISPLAY->h, PATTERN_BACKGROUND);
    fill_rect(PATTERN_SQUARE_RECT.x, PATTERN_SQUARE_RECT.y, PATTERN_SQUARE_RECT.w,
              PATTERN_SQUARE_RECT.h, PATTERN_SQUARE);
}

// This must agree with draw_pattern pixel for pixel. The right and bottom edges are exclusive:
// (139, 89) is in the square and (140, 90) is not.
Uint32 pattern_at(int x, int y)
{
    const SDL_Rect& r = PATTERN_SQUARE_RECT;
    const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    return inside ? PATTERN_SQUARE : PATTERN_BACKGROUND;
}

// The working directory belongs to the whole process, so each test moves into its own empty
// directory and TearDown moves back. That lets the tests treat whatever files_here returns as made
// by themselves or by the game.
class GameScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_game(3);
        char old_dir[PATH_MAX];
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        // The members are set only after their step has worked. TearDown runs even when SetUp
        // fails, and uses the empty strings to tell which steps there are to undo.
        old_dir_ = old_dir;
        char pattern[] = "/tmp/vostrel_screenshot_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override
    {
        // A race left armed by a test that ended early must not take a name in a later one.
        RACE.take = nullptr;
        if (!old_dir_.empty()) {
            EXPECT_EQ(chdir(old_dir_.c_str()), 0);
        }
        if (!dir_.empty()) {
            // A test may have made the directory read-only, and its entries can be removed only
            // with write permission on it.
            chmod(dir_.c_str(), 0700);
            std::error_code ignored;
            // The error_code form does not throw, so trouble in the clean-up cannot end the test
            // run.
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    std::string dir_;
    std::string old_dir_;
};

TEST_F(GameScreenshotTest, WritesTheScreenAsA480By272Bmp)
{
    // A real title frame, with a square whose colour channels all differ.
    game_frame();
    fill_rect(PATTERN_SQUARE_RECT.x, PATTERN_SQUARE_RECT.y, PATTERN_SQUARE_RECT.w,
              PATTERN_SQUARE_RECT.h, PATTERN_SQUARE);
    // The screen is copied before the screenshot, so the comparison would also show a change that
    // taking it made to the surface.
    const std::vector<Uint32> screen = screen_pixels();

    // The object is made directly before the call, to keep the chance of leaving its two seconds
    // small.
    const TwoSeconds seconds;
    game_make_screenshot();
    if (!seconds.still_valid()) {
        GTEST_SKIP() << "the clock moved on by more than a second";
    }

    const std::set<std::string> names = files_here();
    // Exactly one file means that no temporary or second file stays behind next to the picture.
    ASSERT_EQ(names.size(), 1u);
    const std::string name = seconds.existing(PLAIN, names);
    ASSERT_FALSE(name.empty()) << *names.begin();
    EXPECT_EQ(read_file(name).substr(0, 2), "BM");

    int width = 0, height = 0;
    const std::vector<Uint32> saved = bmp_pixels(name, width, height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 272);
    ASSERT_EQ(saved.size(), screen.size());
    int differing = 0;
    // Differences are counted, so a wrong picture gives one number and not a failure for each
    // pixel.
    for (size_t i = 0; i < saved.size(); ++i)
        differing += saved[i] != screen[i];
    EXPECT_EQ(differing, 0);
    // This is the square's top left corner, at index 60 * 480 + 100 = 28900. It guards against two
    // pictures that agree only because the square was never drawn.
    EXPECT_EQ(saved[PATTERN_SQUARE_RECT.y * 480 + PATTERN_SQUARE_RECT.x], PATTERN_SQUARE);
}

// Like any file a program saves: mode 0666, less what the umask takes away.
TEST_F(GameScreenshotTest, ModeIsWhatTheUmaskLeavesOf0666)
{
    // A umask of 027 takes write from the group and everything from others, so 0666 becomes 0640.
    // With 0 nothing is taken away, which shows that the game does not narrow the mode itself.
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{0, 0666}, {027, 0640}};
    for (const auto& c : cases) {
        empty_directory();
        const mode_t saved = umask(c.umask);
        game_make_screenshot();
        // The umask holds for the whole process, so it is restored before an assertion can leave
        // the test.
        umask(saved);
        const std::set<std::string> names = files_here();
        ASSERT_EQ(names.size(), 1u) << "umask " << std::oct << c.umask;
        struct stat info;
        ASSERT_EQ(stat(names.begin()->c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 07777, c.mode) << "umask " << std::oct << c.umask;
    }
}

// The picture is the screen when the key is handled, before the frame clears it.
TEST_F(GameScreenshotTest, KeyPressSavesTheScreenBeforeTheFrameClearsIt)
{
    draw_pattern();
    const TwoSeconds seconds;
    test_push_key(SDLK_s);
    game_frame();
    if (!seconds.still_valid()) {
        GTEST_SKIP() << "the clock moved on by more than a second";
    }
    EXPECT_TRUE(RUNNING);
    // This pixel lies in the pattern's background. A different colour now proves that the frame
    // drew over the pattern, so a file that holds the pattern was saved before that.
    ASSERT_NE(test_pixel(1, 1), PATTERN_BACKGROUND) << "the frame did not draw anew";

    const std::set<std::string> names = files_here();
    ASSERT_EQ(names.size(), 1u);
    const std::string name = seconds.existing(PLAIN, names);
    ASSERT_FALSE(name.empty()) << *names.begin();
    int width = 0, height = 0;
    const std::vector<Uint32> saved = bmp_pixels(name, width, height);
    ASSERT_EQ(width, 480);
    ASSERT_EQ(height, 272);
    ASSERT_EQ(saved.size(), 480u * 272u);
    // The file is compared with the computed pattern and not with the screen, which already shows
    // the new frame.
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            differing += saved[y * width + x] != pattern_at(x, y);
    }
    EXPECT_EQ(differing, 0);
}

// The same numbers are taken under both stamps, so the expected number is the same whichever of
// the two seconds the screenshot falls into. In the case with only _0 taken, the plain name is
// still free and comes first.
TEST_F(GameScreenshotTest, TakesTheFirstFreeNameOfTheSecond)
{
    const struct {
        const char* name;
        std::vector<int> taken;
        int expected;
    } cases[] = {
        {"none taken", {}, PLAIN},
        {"only _0 taken", {0}, PLAIN},
        {"plain taken", {PLAIN}, 0},
        {"_1 free between taken names", all_numbers_but({1}), 1},
        {"only _23 free", all_numbers_but({LAST_NUMBER}), LAST_NUMBER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        empty_directory();
        const TwoSeconds seconds;
        for (const std::string& stamp : seconds.stamps) {
            // Each file holds its own name, so an overwritten or exchanged file shows when it is
            // read back.
            for (int number : c.taken)
                write_file(shot_name(stamp, number), "kept " + shot_name(stamp, number));
        }
        const std::set<std::string> before = files_here();

        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(game_make_screenshot());
        // The capture ends before any skip, because a capture left open would break the next one.
        const std::string error_output = testing::internal::GetCapturedStderr();
        if (!seconds.still_valid()) {
            GTEST_SKIP() << "the clock moved on by more than a second";
        }

        EXPECT_EQ(error_output, "");
        const std::set<std::string> added = new_files(before);
        ASSERT_EQ(added.size(), 1u);
        // The added file must carry the expected number; with 0 to 23 and the plain name taken
        // except for _23, that is the last name tried.
        EXPECT_EQ(seconds.existing(c.expected, added), *added.begin());
        for (const std::string& name : before)
            EXPECT_EQ(read_file(name), "kept " + name);
    }
}

// The 26th screenshot of a second is dropped with a message; the flight goes on.
TEST_F(GameScreenshotTest, NoFreeNameSkipsTheScreenshotAndPlayGoesOn)
{
    const TwoSeconds seconds;
    for (const std::string& stamp : seconds.stamps) {
        for (int number : all_numbers_but({}))
            write_file(shot_name(stamp, number), "kept " + shot_name(stamp, number));
    }
    const std::set<std::string> before = files_here();
    // Two stamps with 25 names each make 50 files, provided that no name occurs twice.
    ASSERT_EQ(before.size(), 50u);

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(game_make_screenshot());
    const std::string direct_output = testing::internal::GetCapturedStderr();

    // The second attempt goes through the key, to show that the failure does not stop the frame
    // around it. Comparing the whole output also means that the message appears once for each
    // attempt.
    test_push_key(SDLK_s);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(game_frame());
    const std::string frame_output = testing::internal::GetCapturedStderr();
    if (!seconds.still_valid()) {
        GTEST_SKIP() << "the clock moved on by more than a second";
    }

    EXPECT_EQ(direct_output, NO_NAME_MESSAGE);
    EXPECT_EQ(frame_output, NO_NAME_MESSAGE);
    EXPECT_TRUE(RUNNING);
    // The set is compared as a whole, so a file added under an unexpected name would show as well
    // as a lost one.
    EXPECT_EQ(files_here(), before);
    for (const std::string& name : before)
        EXPECT_EQ(read_file(name), "kept " + name);

    // The next frame is an ordinary one.
    EXPECT_NO_THROW(game_frame());
    EXPECT_TRUE(RUNNING);
}

// Anything at a name takes it, and is left exactly as it was.
TEST_F(GameScreenshotTest, WhateverIsAtTheNameIsKeptAndTheNextNameUsed)
{
    const struct {
        const char* name;
        // make puts something at a name and check confirms later that it is unchanged. The lambdas
        // capture nothing, so they convert to plain function pointers, and an ASSERT inside one
        // leaves only that lambda.
        void (*make)(const std::string& name);
        void (*check)(const std::string& name);
    } cases[] = {
        {"unreadable file",
         [](const std::string& name) {
             // The content is written before the mode is taken away, since the file could not
             // normally be opened for writing afterwards.
             write_file(name, "secret");
             ASSERT_EQ(chmod(name.c_str(), 0), 0);
         },
         [](const std::string& name) {
             struct stat info;
             ASSERT_EQ(fstatat(AT_FDCWD, name.c_str(), &info, AT_SYMLINK_NOFOLLOW), 0);
             EXPECT_TRUE(S_ISREG(info.st_mode));
             EXPECT_EQ(info.st_mode & 07777, 0u);
             EXPECT_EQ(read_file(name), "secret");
         }},
        {"dangling link",
         [](const std::string& name) {
             ASSERT_EQ(symlink(("target_of_" + name).c_str(), name.c_str()), 0);
         },
         [](const std::string& name) {
             // readlink adds no terminating zero, so the buffer is cleared and its last byte is
             // kept out of reach.
             char target[PATH_MAX] = {};
             ASSERT_GT(readlink(name.c_str(), target, sizeof target - 1), 0);
             EXPECT_EQ(std::string(target), "target_of_" + name);
             // Writing through the dangling link would have created its target, so the target must
             // still be missing.
             EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("target_of_" + name)));
         }},
        {"link to a file",
         [](const std::string& name) {
             write_file("target_of_" + name, "linked");
             ASSERT_EQ(symlink(("target_of_" + name).c_str(), name.c_str()), 0);
         },
         [](const std::string& name) {
             EXPECT_TRUE(std::filesystem::is_symlink(name));
             // The link alone could survive while the picture went into its target, so the
             // target's content is checked too.
             EXPECT_EQ(read_file("target_of_" + name), "linked");
         }},
        {"directory",
         [](const std::string& name) { ASSERT_EQ(mkdir(name.c_str(), 0755), 0); },
         [](const std::string& name) {
             EXPECT_TRUE(std::filesystem::is_directory(name));
             EXPECT_TRUE(std::filesystem::is_empty(name));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        empty_directory();
        const TwoSeconds seconds;
        for (const std::string& stamp : seconds.stamps)
            c.make(shot_name(stamp, PLAIN));
        const std::set<std::string> before = files_here();
        {
            // The object lives only in this block, around the probe and the screenshot; it is gone
            // again when the checks below look at the files.
            const PermissionsEnforced enforced;
            if (std::string(c.name) == "unreadable file") {
                // The case makes sense only if mode 000 really keeps the file from being opened.
                // Where the probe opens it, the test skips instead of passing for the wrong
                // reason.
                const int probe = open(shot_name(seconds.stamps[0], PLAIN).c_str(), O_RDONLY);
                if (probe >= 0) {
                    close(probe);
                    GTEST_SKIP() << "a file of mode 000 stays readable here";
                }
            }
            EXPECT_NO_THROW(game_make_screenshot());
        }
        if (!seconds.still_valid()) {
            GTEST_SKIP() << "the clock moved on by more than a second";
        }

        const std::set<std::string> added = new_files(before);
        ASSERT_EQ(added.size(), 1u);
        // Both plain names are taken, so the picture must be the _0 of one of the stamps.
        EXPECT_EQ(seconds.existing(0, added), *added.begin());
        for (const std::string& stamp : seconds.stamps)
            c.check(shot_name(stamp, PLAIN));
    }
}

// Another program takes the name between the game's check and its write: the
// file is created exclusively, so the game moves on to the next name.
TEST_F(GameScreenshotTest, NameTakenAfterTheCheckIsNotWrittenOver)
{
    const struct {
        const char* name;
        // take runs inside the replaced lstat, between the game's check and its attempt to create
        // the file.
        void (*take)(const std::string& name);
        void (*check)(const std::string& name);
    } cases[] = {
        {"file",
         [](const std::string& name) { write_file(name, "theirs"); },
         [](const std::string& name) { EXPECT_EQ(read_file(name), "theirs"); }},
        {"dangling link",
         [](const std::string& name) {
             if (symlink("elsewhere.bmp", name.c_str()) != 0)
                 ADD_FAILURE() << "symlink " << name;
         },
         [](const std::string& name) {
             EXPECT_TRUE(std::filesystem::is_symlink(name));
             EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("elsewhere.bmp")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        empty_directory();
        RACE.taken.clear();
        RACE.take = c.take;
        EXPECT_NO_THROW(game_make_screenshot());
        RACE.take = nullptr;
        // The name is recorded only when the hook fires, so an empty one means that no free .bmp
        // name was ever looked up through it.
        if (RACE.taken.empty()) {
            GTEST_SKIP() << "the game checks names without lstat, so the race cannot be staged";
        }

        // The stamp comes from the name the game asked for, with the 4 characters of .bmp cut off,
        // so this test needs no guess at the second.
        const std::string stamp = RACE.taken.substr(0, RACE.taken.size() - 4);
        EXPECT_EQ(RACE.taken, shot_name(stamp, PLAIN));
        c.check(RACE.taken);
        // Just these two may exist: the other program's entry and the picture under _0. For the
        // link this also excludes a picture written to its target.
        EXPECT_EQ(files_here(), (std::set<std::string>{RACE.taken, shot_name(stamp, 0)}));
    }
}

// One line on stderr that names the picture's file and says why it is missing.
void expect_failure_line(const std::string& output, const TwoSeconds& seconds, const std::string& reason)
{
    // The whole output has to match, so a second line or extra text fails. The plain name is
    // expected because the directories start empty and the first name tried is the one that fails.
    // Either stamp may appear, depending on the second.
    const std::string tail = " not saved: " + reason + "\n";
    bool named = false;
    for (const std::string& stamp : seconds.stamps)
        named = named || output == "Screenshot " + shot_name(stamp, PLAIN) + tail;
    EXPECT_TRUE(named) << "stderr: " << output;
}

TEST_F(GameScreenshotTest, UnwritableDirectoryGetsNoFileAndSaysWhy)
{
    ASSERT_EQ(chmod(".", 0555), 0);
    const PermissionsEnforced enforced;
    // Creating a file is tried first, because some set-ups let a process write despite the mode.
    // The probe file is removed again before the skip.
    const int probe = open("probe", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (probe >= 0) {
        close(probe);
        unlink("probe");
        GTEST_SKIP() << "a directory of mode 555 stays writable here";
    }

    const TwoSeconds seconds;
    test_push_key(SDLK_s);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(game_frame());
    const std::string error_output = testing::internal::GetCapturedStderr();
    if (!seconds.still_valid()) {
        GTEST_SKIP() << "the clock moved on by more than a second";
    }
    EXPECT_TRUE(RUNNING);
    // The reason is taken from strerror, so the expected text is the system's own wording for the
    // error.
    expect_failure_line(error_output, seconds, std::strerror(EACCES));
    EXPECT_TRUE(files_here().empty());
}

// The working directory removed under the running game.
TEST_F(GameScreenshotTest, VanishedDirectorySaysWhyAndPlayGoesOn)
{
    const TwoSeconds seconds;
    // rmdir works because the directory is still empty. The process keeps it as its working
    // directory, but nothing can be created there any more and the attempt ends with ENOENT.
    ASSERT_EQ(rmdir(dir_.c_str()), 0);
    test_push_key(SDLK_s);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(game_frame());
    const std::string error_output = testing::internal::GetCapturedStderr();
    if (!seconds.still_valid()) {
        GTEST_SKIP() << "the clock moved on by more than a second";
    }
    EXPECT_TRUE(RUNNING);
    expect_failure_line(error_output, seconds, std::strerror(ENOENT));
    // A later frame must run as well, since the directory stays missing for the rest of the game.
    EXPECT_NO_THROW(game_frame());
    EXPECT_TRUE(RUNNING);
}

// A disk that fills up in the middle of the picture: the part already written
// is removed again, and the player is told.
TEST_F(GameScreenshotTest, IncompleteWriteLeavesNoFileAndSaysWhy)
{
    std::string error_output;
    const TwoSeconds seconds;
    {
        // The picture has 480 * 272 = 130560 pixels, about 390 KB at 3 bytes each, so 16 KB are
        // used up early in the pixel data. The block ends the limit before the second picture is
        // taken.
        const FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.active());
        test_push_key(SDLK_s);
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(game_frame());
        error_output = testing::internal::GetCapturedStderr();
    }
    EXPECT_TRUE(RUNNING);
    // Only the file name in the message depends on the clock, so a late clock drops this one check
    // and the rest of the test still counts.
    if (seconds.still_valid())
        expect_failure_line(error_output, seconds, std::strerror(EFBIG));
    EXPECT_TRUE(files_here().empty());

    // With room again the next picture is whole, and nothing is said.
    testing::internal::CaptureStderr();
    game_make_screenshot();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::set<std::string> names = files_here();
    // One file here also shows that the failed attempt left nothing behind that would have pushed
    // this picture to another name.
    ASSERT_EQ(names.size(), 1u);
    int width = 0, height = 0;
    EXPECT_EQ(bmp_pixels(*names.begin(), width, height).size(), 480u * 272u);
}

TEST_F(GameScreenshotTest, NothingWithoutAVideoSurface)
{
    SDL_Surface* const display = DISPLAY;
    // DISPLAY is put back right after the call, because the other helpers and tests read it
    // without checking for null.
    DISPLAY = nullptr;
    EXPECT_NO_THROW(game_make_screenshot());
    DISPLAY = display;
    EXPECT_TRUE(files_here().empty());
}

TEST_F(GameScreenshotTest, TimeStampIsTheLocalTimeWithPaddedFields)
{
    const TwoSeconds seconds;
    // The old text must be replaced and not added to; anything left of it would break the length
    // of 17 checked below.
    std::string stamp = "left over";
    util_current_time_to_string(stamp);
    if (!seconds.still_valid()) {
        GTEST_SKIP() << "the clock moved on by more than a second";
    }
    EXPECT_EQ(stamp.size(), 17u);
    EXPECT_TRUE(stamp == seconds.stamps[0] || stamp == seconds.stamps[1]) << stamp;
}

TEST_F(GameScreenshotTest, NameCheckCountsAnythingThatExists)
{
    write_file("file", "x");
    write_file("unreadable", "x");
    ASSERT_EQ(chmod("unreadable", 0), 0);
    // A check that followed links would find nothing behind this one and call the name free,
    // although creating a file there exclusively would fail.
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    ASSERT_EQ(mkdir("directory", 0755), 0);

    // The file without permissions must count as taken under enforced permissions too, so the
    // check may not depend on being able to open it.
    const PermissionsEnforced enforced;
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"file", true}, {"unreadable", true}, {"dangling", true},
        {"directory", true}, {"missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util_check_filename(c.name), c.taken) << c.name;
}

}  // namespace
