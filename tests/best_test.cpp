// The best flights kept: which scores enter the ten, the names they get, the
// trimming to ten, and a directory that cannot be made.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "best.h"
#include "fixture.h"

namespace fs = std::filesystem;

namespace {

class BestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vostrel-best-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = (root_ / "share" / "vostrel" / "best").string();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Keeps a game as the desktop does; the path, or empty when not kept.
    std::string keep(int score, time_t when)
    {
        std::string path, error;
        if (!best_place(dir_, score, when, path, error)) {
            EXPECT_EQ(error, "");
            return "";
        }
        std::ofstream(path) << "vostrel-replay 1\nseed " << score << "\n";
        best_trim(dir_);
        return path;
    }

    std::vector<int> scores()
    {
        std::vector<int> kept;
        for (const BestFlight& best : best_list(dir_))
            kept.push_back(best.score);
        return kept;
    }

    fs::path root_;
    std::string dir_;
};

TEST_F(BestTest, TheTenBestAreKept)
{
    const time_t noon = 1797508800;  // 2026-12-17 12:00 UTC
    const struct {
        const char* name;
        std::vector<int> before;
        int score;
        bool kept;
        std::vector<int> after;
    } cases[] = {
        {"the first game", {}, 350, true, {350}},
        {"no points, while fewer than ten", {700}, 0, true, {700, 0}},
        {"fewer than ten take any score", {900, 500}, 100, true, {900, 500, 100}},
        {"a tie among fewer than ten", {500, 300}, 300, true, {500, 300, 300}},
        {"above the tenth pushes it out", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 650, true,
         {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
        {"a tie with the tenth stays out", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 100, false,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {"lower than all ten", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 50, false,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(root_ / "share", ignored);
        time_t when = noon;
        for (int score : c.before)
            ASSERT_NE(keep(score, when++), "");
        const std::string path = keep(c.score, noon);
        EXPECT_EQ(!path.empty(), c.kept);
        EXPECT_EQ(scores(), c.after);
        if (c.kept) {
            EXPECT_TRUE(fs::exists(path));
            EXPECT_EQ(read_file(path), "vostrel-replay 1\nseed " + std::to_string(c.score) + "\n");
        }
    }
}

TEST_F(BestTest, NamesCarryScoreAndDateAndNeverOverwrite)
{
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string first = keep(644, 1797508800);
    const std::string second = keep(644, 1797508800);
    EXPECT_EQ(first, dir_ + "/644_2026-12-17_120000.replay");
    EXPECT_EQ(second, dir_ + "/644_2026-12-17_120000_1.replay");
    const std::vector<BestFlight> list = best_list(dir_);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].score, 644);
    EXPECT_EQ(list[0].date, "2026-12-17 12:00:00");
    EXPECT_EQ(list[0].path, first) << "the older of equal scores first";

    // What is no kept flight is not listed, nor removed.
    for (const char* other : {"notes.txt", "12_x.replay", "_2026-12-17_120000.replay", "12_2026-12-17_1200.replay",
                              "12_2026-12-17_120000_x.replay", "12_2026-12-17_120000.replay~"})
        std::ofstream(fs::path(dir_) / other) << "x";
    EXPECT_EQ(best_list(dir_).size(), 2u);
}

TEST_F(BestTest, ADirectoryThatCannotBeMadeIsNamed)
{
    std::ofstream(root_ / "share") << "a file where the directory would go";
    std::string path, error;
    EXPECT_FALSE(best_place(dir_, 500, 1797508800, path, error));
    EXPECT_NE(error.find(dir_ + ": cannot be made"), std::string::npos) << error;

    fs::remove(root_ / "share");
    fs::create_directories(dir_);
    PermissionsEnforced enforced;
    if (!enforced.enforced())
        GTEST_SKIP() << "root's permission checks cannot be enforced here";
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_TRUE(best_place(dir_, 500, 1797508800, path, error)) << "a place is found; writing there fails";
    Replay flight;
    EXPECT_FALSE(replay_write(path, flight));
    fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(BestTest, TheDirectoryFollowsXdg)
{
    const struct {
        const char* name;
        const char* xdg;
        const char* home;
        const char* directory;
    } cases[] = {
        {"XDG_DATA_HOME", "/data", "/home/ann", "/data/vostrel/best"},
        {"a relative XDG_DATA_HOME is ignored", "data", "/home/ann", "/home/ann/.local/share/vostrel/best"},
        {"no XDG_DATA_HOME", nullptr, "/home/ann", "/home/ann/.local/share/vostrel/best"},
        {"neither", nullptr, nullptr, ""},
    };
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string saved_xdg = xdg ? xdg : "", saved_home = home ? home : "";
    for (const auto& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(best_directory(), c.directory) << c.name;
    }
    xdg ? setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
