// The best flights kept: which scores enter the ten as the desktop applies the
// policy to the files, the names they get, the trimming to ten, what each file
// proves and why not, a directory that cannot be made, and the farewell.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "best.h"
#include "fixture.h"
#include "proof.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a temporary directory of its own and works on real files below it. A game takes
// the path through keep(): the policy is asked first, then a name is found, the file written, its
// proof noted in proofs_ and the surplus removed. prove() fills the same proofs_ by playing the
// files back instead. The tests then look at the directory through scores() and files(), so a
// result is judged by what lies on disk. Since a proof holds for a file as it was when proved, the
// order of writing, proving and changing files decides the outcome.
class BestTest : public ::testing::Test {
protected:
    // mkdtemp makes the directory and writes its name over the X's, hence the mutable string. dir_
    // below it is only named here: best_place has to make it, or a test that puts files there
    // itself.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vostrel-best-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = (root_ / "share" / "vostrel" / "best").string();
    }
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Keeps a game as the desktop does at a game's end; the path, or empty
    // when not kept.
    std::string keep(int score, time_t when)
    {
        // Records are built from the files and proofs_ together, so a file whose proof is missing
        // or outdated does not count against the score.
        if (!best_policy_qualifies(best_records(best_list(dir_), proofs_), score))
            return "";
        std::string path, error;
        EXPECT_TRUE(best_place(dir_, score, when, path, error)) << error;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its proof is noted. The text holds no frames; the flight counts as proven because
        // best_remember is told its score.
        std::ofstream(path) << "vostrel-replay 1\nseed " << score << "\n";
        best_remember(proofs_, path, score);
        // The list is read again so that the new file takes part in the ranking. Trimming before
        // best_remember would leave the new flight unproven and out of the count.
        best_trim(best_policy_beyond(best_records(best_list(dir_), proofs_)));
        return path;
    }

    // Proves the files as the desktop does before a game.
    void prove()
    {
        // The callback plays one file and fills in its proof. The score stored is the one the
        // flight earns, not the one its name claims, which is how a renamed copy is found out.
        best_prove(dir_, proofs_, [](const std::string& path, BestProof& kept) {
            FlightProof proof;
            kept.played = proof_of_file(path, proof, kept.failure);
            kept.score = proof.score;
        });
    }

    // The scores the names claim, in the list's order, whether proven or not.
    std::vector<int> scores()
    {
        std::vector<int> kept;
        for (const BestFlight& best : best_list(dir_))
            kept.push_back(best.score);
        return kept;
    }

    // Counts every entry, also those best_list passes over. The directory must exist, for the
    // iterator throws otherwise.
    size_t files()
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    // Google Test builds a new fixture for each test, so this starts empty; within a test it lasts
    // until cleared.
    BestProofs proofs_;
    fs::path root_;
    std::string dir_;
};

// Each case fills the directory with the earlier games one by one, then offers one more and
// compares the whole list, so a wrong removal shows as well as a wrong refusal.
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
        {"a tenth of any score", {1000, 900, 800, 700, 600, 500, 400, 300, 200}, 0, true,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 0}},
        {"above the tenth pushes it out", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 650, true,
         {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
        {"one above the tenth", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 101, true,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 101}},
        {"a tie with the tenth stays out", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 100, false,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {"lower than all ten", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 50, false,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Removing the tree above dir_ makes the first game of each case create the directory
        // again.
        fs::remove_all(root_ / "share", ignored);
        // Proofs of the previous case belong to files that are gone, and the same names come up
        // again.
        proofs_.clear();
        time_t when = noon;
        // One second between the games gives equal scores different dates and names.
        for (int score : c.before)
            ASSERT_NE(keep(score, when++), "");
        // The new game is dated as early as the first one before it. In the tie with the tenth it
        // is therefore the older of the two 100s, yet it stays out: the question of entering looks
        // at the score, not the date.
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
    // The names hold local time, so the zone is fixed before they are compared; tzset makes the C
    // library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string first = keep(644, 1797508800);
    // The same score in the same second asks for a name already taken, so a number is added,
    // starting at 1.
    const std::string second = keep(644, 1797508800);
    EXPECT_EQ(first, dir_ + "/644_2026-12-17_120000.replay");
    EXPECT_EQ(second, dir_ + "/644_2026-12-17_120000_1.replay");
    // Score and date are equal for both files, so neither can settle their order; the name without
    // a number has to come first.
    const std::vector<BestFlight> list = best_list(dir_);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].score, 644);
    EXPECT_EQ(list[0].date, "2026-12-17 12:00:00");
    EXPECT_EQ(list[0].path, first) << "the older of equal scores first";

    // What is no kept flight is not listed, nor removed.
    for (const char* other : {"notes.txt", "12_x.replay", "_2026-12-17_120000.replay", "12_2026-12-17_1200.replay",
                              "12_2026-12-17_120000_x.replay", "12_2026-12-17_120000.replay~",
                              "1234567890_2026-12-17_120000.replay", "12_2026-12-17_120000_.replay",
                              "x12_2026-12-17_120000.replay", "12_2026-12-17_120000.replay.replay"})
        std::ofstream(fs::path(dir_) / other) << "x";
    // Each name above breaks the pattern in one place, such as a missing score, four digits of
    // time, ten digits of score, or an underscore with no number after it.
    EXPECT_EQ(best_list(dir_).size(), 2u);
    // Nine digits of score at most, and any number after a taken name.
    for (const char* named : {"123456789_2026-12-17_120000.replay", "12_2026-12-17_120000_12.replay"})
        std::ofstream(fs::path(dir_) / named) << "x";
    const std::vector<BestFlight> more = best_list(dir_);
    // In order 123456789, 644, 644 and 12. The last is listed although no file has its name
    // without the number.
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[0].score, 123456789);
    EXPECT_EQ(more[3].score, 12);
    EXPECT_EQ(more[3].path, dir_ + "/12_2026-12-17_120000_12.replay");
}

// The date in a name is the player's local one, wherever that is.
TEST_F(BestTest, NamesTakeTheLocalDate)
{
    // One moment, noon UTC, in three zones: Kiritimati is 14 hours ahead, giving 02:00 on the
    // 18th, and Etc/GMT+12, whose sign is reversed by convention, is 12 hours behind, giving 00:00
    // on the 17th.
    const struct {
        const char* zone;
        const char* name;
    } cases[] = {
        {"UTC", "/7_2026-12-17_120000.replay"},
        {"Pacific/Kiritimati", "/7_2026-12-18_020000.replay"},
        {"Etc/GMT+12", "/7_2026-12-17_000000.replay"},
    };
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        std::string path, error;
        EXPECT_TRUE(best_place(dir_, 7, 1797508800, path, error)) << error;
        EXPECT_EQ(path, dir_ + c.name) << c.zone;
    }
    // The zone belongs to the whole process and would otherwise stay at the last case's.
    setenv("TZ", "UTC", 1);
    tzset();
}

// Three obstacles in turn: no directory name, a file in the way, and a directory that takes no new
// files. The first two fail in best_place, the third only when the flight is written.
TEST_F(BestTest, ADirectoryThatCannotBeMadeIsNamed)
{
    std::string path, error;
    // An empty directory is what best_directory gives when the environment names none, hence the
    // wording of the message.
    EXPECT_FALSE(best_place("", 500, 1797508800, path, error));
    EXPECT_EQ(error, "no place for the best flights: neither XDG_DATA_HOME nor HOME is set");
    EXPECT_EQ(path, "");

    // A plain file named share stops the directories below it from being made, which gives the
    // system's "Not a directory".
    std::ofstream(root_ / "share") << "a file where the directory would go";
    EXPECT_FALSE(best_place(dir_, 500, 1797508800, path, error));
    EXPECT_EQ(error, dir_ + ": cannot be made: Not a directory");

    fs::remove(root_ / "share");
    fs::create_directories(dir_);
    // Root passes over permission bits, so the check below means something only where they are
    // enforced.
    PermissionsEnforced enforced;
    if (!enforced.enforced())
        GTEST_SKIP() << "root's permission checks cannot be enforced here";
    // Read and search without write: names can still be looked up, so a free one is found, but no
    // file can be created.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_TRUE(best_place(dir_, 500, 1797508800, path, error)) << "a place is found; writing there fails";
    Replay flight;
    EXPECT_FALSE(replay_write(path, flight));
    // Without write permission, entries of the directory could not be deleted in TearDown.
    fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(BestTest, TheDirectoryFollowsXdg)
{
    // A null pointer stands for an unset variable and "" for one set but empty; both fall through
    // to the next choice. An empty result means there is no place at all.
    const struct {
        const char* name;
        const char* xdg;
        const char* home;
        const char* directory;
    } cases[] = {
        {"XDG_DATA_HOME", "/data", "/home/ann", "/data/vostrel/best"},
        {"a relative XDG_DATA_HOME is ignored", "data", "/home/ann", "/home/ann/.local/share/vostrel/best"},
        {"no XDG_DATA_HOME", nullptr, "/home/ann", "/home/ann/.local/share/vostrel/best"},
        {"an empty XDG_DATA_HOME is ignored", "", "/home/ann", "/home/ann/.local/share/vostrel/best"},
        {"XDG_DATA_HOME without HOME", "/data", nullptr, "/data/vostrel/best"},
        {"a relative HOME", nullptr, "home/ann", ""},
        {"an empty HOME", "", "", ""},
        {"neither", nullptr, nullptr, ""},
    };
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate what getenv returned.
    // Afterwards the two pointers serve only to tell unset from empty.
    const std::string saved_xdg = xdg ? xdg : "", saved_home = home ? home : "";
    for (const auto& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(best_directory(), c.directory) << c.name;
    }
    xdg ? setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
}

// One genuine flight and nine copies of it renamed to claim 99999. A game of
// 154 points joins; the genuine flight stays, and so do the copies, which are
// not the player's to lose.
TEST_F(BestTest, FlightsThatDoNotProveNeverPushOneOut)
{
    fs::create_directories(dir_);
    const fs::path genuine = fs::path(dir_) / "0_2026-12-17_163958.replay";
    fs::copy_file("data/replays/crash.replay", genuine);
    for (int n = 1; n <= 9; ++n)
        fs::copy_file(genuine, fs::path(dir_) / ("99999_2026-01-0" + std::to_string(n) + "_000000.replay"));
    // Played back, the copies earn 0 and not the 99999 in their names, so just the genuine flight
    // is proven.
    prove();
    // Were the copies counted, there would be ten flights already and the genuine one, with 0,
    // would be pushed out.
    const std::string kept = keep(154, 1797508800);
    ASSERT_NE(kept, "");
    EXPECT_TRUE(fs::exists(genuine));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(files(), 11u);

    // Nine more games fill the ten proven places; the next one above the
    // tenth pushes out a proven flight, never a copy.
    for (int score = 200; score <= 900; score += 100)
        ASSERT_NE(keep(score, 1797508800 + score), "");
    // Ten proven flights, of 0, 154 and 200 to 900, beside the nine copies.
    EXPECT_EQ(files(), 19u);
    EXPECT_TRUE(fs::exists(genuine));
    // 155 beats the tenth proven score, 0, so one file comes and one goes and the count stays at
    // 19.
    ASSERT_NE(keep(155, 1797510000), "");
    EXPECT_EQ(files(), 19u);
    EXPECT_FALSE(fs::exists(genuine)) << "the lowest proven flight leaves";
    EXPECT_EQ(scores().front(), 99999) << "the copies stay";
}

// A file changed after it was proved, or that appeared since, does not count
// while a game is live: it takes no place and is never removed.
TEST_F(BestTest, FilesNotProvedAsTheyAreNowDoNotCount)
{
    fs::create_directories(dir_);
    const fs::path changed = fs::path(dir_) / "0_2026-12-17_100000.replay";
    fs::copy_file("data/replays/crash.replay", changed);
    prove();
    // The added line changes the file after its proof was taken, so that proof no longer applies.
    std::ofstream(changed, std::ios::app) << "-\n";
    const fs::path appeared = fs::path(dir_) / "0_2026-12-17_110000.replay";
    fs::copy_file("data/replays/crash.replay", appeared);
    // Eleven games, so the last one, 1100, pushes out the 100. If either other file counted, its 0
    // would rank lowest and it would be removed first.
    for (int score = 100; score <= 1100; score += 100)
        ASSERT_NE(keep(score, 1797508800 + score), "") << score;
    EXPECT_TRUE(fs::exists(changed));
    EXPECT_TRUE(fs::exists(appeared));
    EXPECT_EQ(files(), 12u) << "ten proven and the two others";
}

// Why a kept file does not prove its score, each message exactly.
TEST_F(BestTest, EachFileSaysWhyItDoesNotProve)
{
    fs::create_directories(dir_);
    const fs::path dir = dir_;
    fs::copy_file("data/replays/landing.replay", dir / "644_2026-12-17_120000.replay");
    fs::copy_file("data/replays/landing.replay", dir / "9999_2026-12-17_120001.replay");
    std::ofstream(dir / "700_2026-12-17_120003.replay") << "not a flight\n";
    std::ofstream(dir / "5_2026-12-17_120004.replay") << "vostrel-replay 1\nseed 1\nW\n";
    fs::copy_file("data/replays/crash.replay", dir / "0_2026-12-17_120005.replay");
    fs::copy_file("data/replays/crash.replay", dir / "0_2026-12-17_120007.replay");
    fs::copy_file("data/replays/crash.replay", dir / "0_2026-12-17_120008.replay");
    // The proofs must be taken before the changes below, which are meant to outdate them.
    prove();
    std::ofstream(dir / "0_2026-12-17_120005.replay", std::ios::app) << "-\n";
    // Changed in place to the same size; and grown, its time put back.
    const fs::path same_size = dir / "0_2026-12-17_120007.replay";
    const fs::file_time_type proved = fs::last_write_time(same_size);
    std::string text = read_file(same_size);
    // Replacing one character keeps the length, so the size cannot give the change away.
    text[text.size() - 2] = 'U';
    std::ofstream(same_size, std::ios::binary) << text;
    // A rewrite this soon could carry the same time stamp on a coarse clock; a full second more
    // makes the difference certain.
    fs::last_write_time(same_size, proved + std::chrono::seconds(1));
    const fs::path same_time = dir / "0_2026-12-17_120008.replay";
    const fs::file_time_type same_time_proved = fs::last_write_time(same_time);
    std::ofstream(same_time, std::ios::app) << "-\n";
    // With the old time back, the two added bytes of size are what gives the change away.
    fs::last_write_time(same_time, same_time_proved);
    const struct {
        const char* name;
        int score;
        const char* reason;
    } cases[] = {
        {"644_2026-12-17_120000.replay", 644, ""},
        {"9999_2026-12-17_120001.replay", 9999, "proves a score of 644 instead"},
        {"700_2026-12-17_120003.replay", 700, "unreadable: line 1: not a replay (expected 'vostrel-replay 1')"},
        {"5_2026-12-17_120004.replay", 5, "unreadable: line 3: held keys must be letters of LRUC or -"},
        {"0_2026-12-17_120005.replay", 0, "not proved as it is now"},
        {"0_2026-12-17_120007.replay", 0, "not proved as it is now"},
        {"0_2026-12-17_120008.replay", 0, "not proved as it is now"},
        {"1_2026-12-17_120006.replay", 1, "not proved as it is now"},
    };
    for (const auto& c : cases) {
        // A leftover text shows whether the reason is cleared when the file does prove, as the
        // first case expects.
        std::string reason = "stale";
        EXPECT_EQ(best_proves(proofs_, (dir / c.name).string(), c.score, reason), c.reason[0] == '\0') << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }

    // A file that cannot be opened says so.
    BestProof unopened;
    FlightProof proof;
    EXPECT_FALSE(proof_of_file((dir / "none.replay").string(), proof, unopened.failure));
    EXPECT_EQ(unopened.failure, "unreadable: cannot be opened: No such file or directory");
}

// Which paths name a kept flight, whose watching starts at its own game.
TEST_F(BestTest, KeptFlightsAreKnownByTheirPlace)
{
    fs::create_directories(dir_);
    const fs::path kept = fs::path(dir_) / "0_2026-12-17_120000.replay";
    fs::copy_file("data/replays/crash.replay", kept);
    fs::copy_file(kept, root_ / "copy.replay");
    // The link lies outside the directory but leads to the kept file, so paths must be resolved
    // before they are compared.
    fs::create_symlink(kept, root_ / "link.replay");
    std::ofstream(fs::path(dir_) / "notes.replay") << "x";
    const struct {
        const char* name;
        std::string directory;
        fs::path path;
        bool held;
    } cases[] = {
        {"a kept file", dir_, kept, true},
        {"through a link", dir_, root_ / "link.replay", true},
        {"by another way to the directory", dir_ + "/../best", kept, true},
        {"a copy elsewhere", dir_, root_ / "copy.replay", false},
        {"a file of the directory that is no kept flight", dir_, fs::path(dir_) / "notes.replay", false},
        {"a missing file", dir_, fs::path(dir_) / "1_2026-12-17_120000.replay", false},
        {"no directory", "", kept, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(best_holds(c.directory, c.path.string()), c.held) << c.name;
}

// The command of the farewell, pasted into a shell, names the kept file.
TEST_F(BestTest, TheFarewellsCommandIsOneShellWord)
{
    // A word of plain characters stays bare; anything else goes in single quotes. A single quote
    // inside closes the quotes, follows escaped and opens them again, so ann's becomes 'ann'\''s'.
    // The empty word needs '' or it would vanish from the command.
    const struct {
        const char* path;
        const char* word;
    } cases[] = {
        {"/home/ann/.local/share/vostrel/best/644_2026-12-17_120000.replay",
         "/home/ann/.local/share/vostrel/best/644_2026-12-17_120000.replay"},
        {"/home/ann/my data/vostrel/best/1.replay", "'/home/ann/my data/vostrel/best/1.replay'"},
        {"/home/ann's/best/1.replay", "'/home/ann'\\''s/best/1.replay'"},
        {"/a\"b/$HOME/`x`/*?/1.replay", "'/a\"b/$HOME/`x`/*?/1.replay'"},
        {"/tab\there/new\nline", "'/tab\there/new\nline'"},
        {"/back\\slash;&|<>()~#!", "'/back\\slash;&|<>()~#!'"},
        {"/plain-_.+,:@%=", "/plain-_.+,:@%="},
        {"", "''"},
    };
    const fs::path out = root_ / "word";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string word = best_shell_word(c.path);
        EXPECT_EQ(word, c.word);
        // printf with a format of its own prints the word unchanged and adds no newline, so the
        // file can be compared with the path byte for byte.
        const std::string command = "printf '%s' " + word + " > '" + out.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(read_file(out), c.path) << "the shell's one word";
    }
}

TEST_F(BestTest, TheFarewellSaysTheRankTheCountAndTheDay)
{
    const std::string path = "/d/best/154_2026-12-18_101500.replay";
    const std::string watch = "; watch it with: vostrel --play " + path + "\n";
    // An empty day means a game that is not a daily one. A count of 1 has wording without a rank,
    // the ranks 1 to 4 and 10 cover the endings st, nd, rd and th, and the path with a space must
    // come out quoted.
    const struct {
        const char* name;
        int score;
        const char* day;
        size_t rank, count;
        std::string path;
        std::string line;
    } cases[] = {
        {"the only one", 0, "", 1, 1, path, "Bye! Your game of 0 points is kept as your one best flight" + watch},
        {"first of two", 154, "", 1, 2, path, "Bye! Your game of 154 points is kept as 1st of your 2 best flights" + watch},
        {"second", 154, "", 2, 10, path, "Bye! Your game of 154 points is kept as 2nd of your 10 best flights" + watch},
        {"third", 154, "", 3, 4, path, "Bye! Your game of 154 points is kept as 3rd of your 4 best flights" + watch},
        {"fourth", 154, "", 4, 4, path, "Bye! Your game of 154 points is kept as 4th of your 4 best flights" + watch},
        {"tenth", 154, "", 10, 10, path, "Bye! Your game of 154 points is kept as 10th of your 10 best flights" + watch},
        {"a daily game", 644, "2026-12-18", 4, 7, path,
         "Bye! Your game of 644 points on the terrain of 2026-12-18 is kept as 4th of your 7 best flights" + watch},
        {"a path with a space", 5, "", 1, 1, "/my data/5.replay",
         "Bye! Your game of 5 points is kept as your one best flight; watch it with: vostrel --play '/my data/5.replay'\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(best_farewell(c.score, c.day, c.rank, c.count, c.path), c.line) << c.name;
}

}  // namespace
