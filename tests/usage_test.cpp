// The command line: which arguments ask for the usage or the version, and
// what those say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input.h"
#include "usage.h"

namespace {

// Pins down how a command line is read, in the two steps the tests call: usage_parse looks only
// for a request for help or the version, and usage_parse_files then takes the options and files or
// refuses them with a message. The tests build an argv from a table row, with the program's name
// in front, and compare the outcome and the exact wording. A refusal comes only from the second
// step; the first answers USAGE_PLAY even for a line that the second will refuse. The last two
// tests check the printed texts, down to the keys the help must name.
TEST(Usage, OnlyHelpAndVersionAreAnsweredAndTheFirstWins)
{
    const struct {
        const char* name;
        std::vector<const char*> args;
        UsageRequest request;
    } cases[] = {
        {"no arguments", {}, USAGE_PLAY},
        {"help", {"--help"}, USAGE_HELP},
        {"version", {"--version"}, USAGE_VERSION},
        {"help after others", {"-x", "", "data/x", "--help"}, USAGE_HELP},
        {"version before help", {"--version", "--help"}, USAGE_VERSION},
        {"help before version", {"--help", "--version"}, USAGE_HELP},
        {"short options are not options", {"-h", "-v", "-V"}, USAGE_PLAY},
        {"near misses", {"--help=1", "--Help", "help", "--versions", "---help", "--"}, USAGE_PLAY},
    };
    for (const auto& c : cases) {
        // This first argv has no null after its last entry, so a parser that looks for one instead
        // of counting by argc would read past the end of the vector.
        std::vector<const char*> argv = {"vostrel"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(usage_parse(static_cast<int>(argv.size()), argv.data()), c.request) << c.name;
        argv.push_back(nullptr);
        // The count leaves out the null just added, as argc does for a real main, and the answer
        // must stay the same.
        EXPECT_EQ(usage_parse(static_cast<int>(argv.size()) - 1, argv.data()), c.request) << c.name << ", argv ended";
    }
    // An argc of 0 leaves not even a program name, and the null argv must not be read.
    EXPECT_EQ(usage_parse(0, nullptr), USAGE_PLAY);
}

// Every command line that names a flight, and every one that must be refused
// before a game is played and its flight lost.
TEST(Usage, TheFilesOfACommandLine)
{
    const char* const VERIFY_ALONE = "--verify proves one flight and takes no other option";
    const char* const BEST_ALONE = "--best lists the kept flights and takes no other option";
    // An empty error means the line is accepted, and record and play are then compared too. In a
    // refused row those two are not looked at, so they are left empty. The rows also fix which
    // complaint wins: {"--record", "--play", "x"} is a --record without a FILE, because a word
    // that is itself an option is not taken as the file's name.
    const struct {
        const char* name;
        std::vector<const char*> args;
        const char* record;
        const char* play;
        const char* error;  // the whole message; empty: accepted
    } cases[] = {
        {"nothing", {}, "", "", ""},
        {"record", {"--record", "a.replay"}, "a.replay", "", ""},
        {"record with =", {"--record=a.replay"}, "a.replay", "", ""},
        {"play", {"--play", "b.replay"}, "", "b.replay", ""},
        {"play with =", {"--play=b.replay"}, "", "b.replay", ""},
        {"a lone file plays", {"b.replay"}, "", "b.replay", ""},
        {"both", {"--play", "b", "--record", "a"}, "a", "b", ""},
        {"a lone file, then record", {"b", "--record", "a"}, "a", "b", ""},
        {"record, then a lone file", {"--record=a", "b"}, "a", "b", ""},
        {"an = in the file name", {"--record", "x=y"}, "x=y", "", ""},
        {"help and version are not files", {"--help", "b"}, "", "b", ""},
        {"mistyped record", {"--recrod", "x"}, "", "", "unknown option '--recrod'"},
        {"one dash", {"-record", "x"}, "", "", "unknown option '-record'"},
        {"a short option", {"-x"}, "", "", "unknown option '-x'"},
        {"an unknown option after a file", {"b", "--fullscreen"}, "", "", "unknown option '--fullscreen'"},
        {"a lone dash", {"-"}, "", "", "unknown option '-'"},
        {"two dashes", {"--"}, "", "", "unknown option '--'"},
        {"near miss of help", {"--help=1"}, "", "", "unknown option '--help=1'"},
        {"record with no file", {"--record"}, "", "", "--record needs a FILE"},
        {"record with an empty file", {"--record", ""}, "", "", "--record needs a FILE"},
        {"record with an empty = file", {"--record="}, "", "", "--record needs a FILE"},
        {"record's file is an option", {"--record", "--play", "x"}, "", "", "--record needs a FILE"},
        {"play with no file", {"--play"}, "", "", "--play needs a FILE"},
        {"play with an empty file", {"--play", ""}, "", "", "--play needs a FILE"},
        {"an empty lone argument", {""}, "", "", "an empty argument names no flight to play"},
        {"two lone files", {"a", "b"}, "", "", "more than one flight to play ('a' and 'b')"},
        {"play and a lone file", {"--play", "a", "b"}, "", "", "more than one flight to play ('a' and 'b')"},
        {"play twice", {"--play", "a", "--play=b"}, "", "", "more than one flight to play"},
        {"record twice", {"--record", "a", "--record", "b"}, "", "", "--record is given twice"},
        {"a link plays", {"https://x.org/#flight=abc"}, "", "https://x.org/#flight=abc", ""},
        {"daily", {"--daily"}, "", "", ""},
        {"daily and record", {"--daily", "--record", "a"}, "a", "", ""},
        {"daily twice", {"--daily", "--daily"}, "", "", "--daily is given twice"},
        {"daily plays no flight", {"--daily", "b"}, "", "", "--daily starts a game; it plays no flight"},
        {"verify", {"--verify", "v"}, "", "", ""},
        {"verify with =", {"--verify=v"}, "", "", ""},
        {"verify with no file", {"--verify"}, "", "", "--verify needs a FILE"},
        {"verify twice", {"--verify", "v", "--verify", "w"}, "", "", "--verify is given twice"},
        {"verify and play", {"--verify", "v", "b"}, "", "", VERIFY_ALONE},
        {"verify and record", {"--record", "a", "--verify", "v"}, "", "", VERIFY_ALONE},
        {"best", {"--best"}, "", "", ""},
        {"best and play", {"--best", "b"}, "", "", BEST_ALONE},
        {"best and daily", {"--daily", "--best"}, "", "", BEST_ALONE},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"vostrel"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Made anew for each row, so nothing an earlier line set can satisfy or spoil a later one.
        UsageFiles files;
        std::string error;
        const bool accepted = usage_parse_files(static_cast<int>(argv.size()), argv.data(), files, error);
        EXPECT_EQ(accepted, *c.error == '\0') << c.name << ": " << error;
        if (accepted) {
            EXPECT_EQ(files.record, c.record) << c.name;
            EXPECT_EQ(files.play, c.play) << c.name;
            // What verify, best and daily should hold is read from the row's name, not from a
            // column. An accepted row whose name starts with "verify" expects the file "v", one
            // starting with "daily" expects the flag, and only the row named exactly "best"
            // expects best. A new or renamed row has to keep to this, or it fails although the
            // parser is right.
            const std::string verify = std::string(c.name).rfind("verify", 0) == 0 ? "v" : "";
            EXPECT_EQ(files.verify, verify) << c.name;
            EXPECT_EQ(files.best, std::string(c.name) == "best") << c.name;
            EXPECT_EQ(files.daily, std::string(c.name).rfind("daily", 0) == 0) << c.name;
        } else {
            // The whole message is compared, so a change to its wording has to be made here as
            // well.
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
}

// Every pair of the options that say what to do, in both orders: a pair goes
// together, or it is refused with its reason; neither is ever silently
// dropped. A lone FILE plays as --play FILE does.
TEST(Usage, EveryPairOfOptionsGoesTogetherOrIsRefused)
{
    // The pairs below refer to these options by name. The values differ, b for --play and f for
    // the lone file, so that a message or a result shows which of the two it came from.
    const struct {
        const char* name;
        std::vector<const char*> args;
    } options[] = {
        {"verify", {"--verify", "v"}}, {"best", {"--best"}}, {"play", {"--play", "b"}},
        {"record", {"--record", "a"}}, {"daily", {"--daily"}}, {"file", {"f"}},
    };
    const std::string verify_alone = "--verify proves one flight and takes no other option";
    const std::string best_alone = "--best lists the kept flights and takes no other option";
    const std::string daily_plays_none = "--daily starts a game; it plays no flight";
    // Six options make 15 unordered pairs, and all 15 are listed; a seventh option needs six more
    // rows. An option paired with itself is left to the table of the test before.
    const struct {
        const char* first;
        const char* second;
        std::string error;  // empty: both taken
        // Used by one pair: --play b, then f, is refused with both names, while f, then --play b,
        // gets the message without them. Where it is empty, both orders must give the same error.
        std::string swapped_error = "";  // when the second first says it otherwise
    } pairs[] = {
        {"verify", "best", verify_alone},
        {"verify", "play", verify_alone},
        {"verify", "record", verify_alone},
        {"verify", "daily", verify_alone},
        {"verify", "file", verify_alone},
        {"best", "play", best_alone},
        {"best", "record", best_alone},
        {"best", "daily", best_alone},
        {"best", "file", best_alone},
        {"play", "record", ""},
        {"play", "daily", daily_plays_none},
        {"play", "file", "more than one flight to play ('b' and 'f')", "more than one flight to play"},
        {"record", "daily", ""},
        {"record", "file", ""},
        {"daily", "file", daily_plays_none},
    };
    auto args_of = [&](const std::string& name) {
        for (const auto& option : options) {
            if (name == option.name)
                return option.args;
        }
        // A lambda that returns a value cannot use a fatal assertion, so a mistyped name is
        // recorded as a failure and the pair goes on with no arguments for it.
        ADD_FAILURE() << "no option " << name;
        return std::vector<const char*>();
    };
    for (const auto& pair : pairs) {
        for (const bool swapped : {false, true}) {
            const std::string first = swapped ? pair.second : pair.first;
            const std::string second = swapped ? pair.first : pair.second;
            SCOPED_TRACE(first + " then " + second);
            std::vector<const char*> argv = {"vostrel"};
            for (const std::string& name : {first, second}) {
                const std::vector<const char*> args = args_of(name);
                argv.insert(argv.end(), args.begin(), args.end());
            }
            // Holds for the refused pairs too, since none of them contains --help or --version.
            EXPECT_EQ(usage_parse(static_cast<int>(argv.size()), argv.data()), USAGE_PLAY);
            UsageFiles files;
            std::string error;
            const bool accepted = usage_parse_files(static_cast<int>(argv.size()), argv.data(), files, error);
            // Whether a pair is accepted may not depend on its order; only the wording of the
            // refusal may.
            EXPECT_EQ(accepted, pair.error.empty()) << error;
            if (!accepted) {
                EXPECT_EQ(error, swapped && !pair.swapped_error.empty() ? pair.swapped_error : pair.error);
                // After a refusal there is nothing to act on, so the contents of files are not
                // checked.
                continue;
            }
            // Each option of the pair is there to be acted on.
            for (const std::string& name : {first, second}) {
                if (name == "play" || name == "file") {
                    EXPECT_EQ(files.play, name == "play" ? "b" : "f");
                } else if (name == "record") {
                    EXPECT_EQ(files.record, "a");
                } else {
                    // The accepted pairs are play with record, record with daily and record with
                    // file, so a name that gets this far is daily. Another option that may be
                    // combined needs a branch of its own above.
                    EXPECT_TRUE(files.daily) << name;
                }
            }
            // No accepted pair contains verify or best, so both must still be at their defaults.
            EXPECT_EQ(files.verify, "");
            EXPECT_FALSE(files.best);
        }
    }
    // --help and --version answer, with anything else, before anything is refused.
    for (const auto& option : options) {
        // The answer goes before or after the option and its value together, never between them,
        // so --record still has its file. Six options, two answers and two orders make 24 command
        // lines.
        for (const char* answer : {"--help", "--version"}) {
            for (const bool answer_first : {true, false}) {
                SCOPED_TRACE(std::string(answer) + (answer_first ? " before " : " after ") + option.name);
                std::vector<const char*> argv = {"vostrel"};
                if (answer_first)
                    argv.push_back(answer);
                argv.insert(argv.end(), option.args.begin(), option.args.end());
                if (!answer_first)
                    argv.push_back(answer);
                EXPECT_EQ(usage_parse(static_cast<int>(argv.size()), argv.data()),
                          std::string(answer) == "--help" ? USAGE_HELP : USAGE_VERSION);
            }
        }
    }
}

// A longer word that starts with an option's name is no option: it is refused
// by its whole self, never taken for the option it begins with.
TEST(Usage, AWordThatOnlyBeginsWithAnOptionIsUnknown)
{
    // The first word of each row is the one that must be refused, as the expected message is built
    // from args[0]. The x behind some of them would play as a lone file, so taking it and passing
    // over the unknown word would show up as an accepted line. The rows with = also cover options
    // that take no value: --best=3 is unknown as a whole, not --best with something extra.
    const std::vector<std::vector<const char*>> cases = {
        {"--recording", "x"}, {"--record-it", "x"}, {"--records=x"}, {"--record_", "x"},
        {"--playing", "x"},   {"--play-it", "x"},   {"--plays=x"},
        {"--verifying", "x"}, {"--verify-it", "x"}, {"--verifyx=x"},
        {"--bestest"},        {"--best-of"},        {"--best=3"},
        {"--daily-seed"},     {"--dailyx"},         {"--daily=2026-12-17"},
        {"--helpme"},         {"--help-keys"},      {"--versions"}, {"--version=2"},
    };
    for (const auto& args : cases) {
        std::vector<const char*> argv = {"vostrel"};
        argv.insert(argv.end(), args.begin(), args.end());
        // Guards the first step as well: --helpme and --version=2 must not bring up the help or
        // the version.
        EXPECT_EQ(usage_parse(static_cast<int>(argv.size()), argv.data()), USAGE_PLAY) << args[0];
        UsageFiles files;
        std::string error;
        EXPECT_FALSE(usage_parse_files(static_cast<int>(argv.size()), argv.data(), files, error)) << args[0];
        EXPECT_EQ(error, std::string("unknown option '") + args[0] + "'");
    }
}

TEST(Usage, TheVersionIsTheProjectsAndTheHelpFitsATerminal)
{
    EXPECT_EQ(std::string(usage_version_text()), std::string("Vostrel ") + VOSTREL_VERSION + "\n");
    const std::string help = usage_help_text();
    ASSERT_FALSE(help.empty());
    // The loop below measures a line only when it finds the newline that ends it, so text after
    // the last newline would go unmeasured.
    EXPECT_EQ(help.back(), '\n');
    size_t start = 0;
    // The newline itself is not counted: for "ab\ncd\n" the pairs of start and end are 0, 2 and 3,
    // 5, two characters each. A line of exactly 80 passes.
    for (size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start))
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    // Three newlines in a row are the end of a line and two blank lines after it.
    EXPECT_EQ(help.find("\n\n\n"), std::string::npos) << "no two blank lines in a row";
    EXPECT_NE(help.substr(help.size() - 2), "\n\n") << "no blank line at the end";
    EXPECT_EQ(help.find("ignored"), std::string::npos) << "no argument is ignored";
}

// Every key that the game acts on is named in the help's list of keys, as a
// word of its own.
TEST(Usage, TheHelpNamesEveryKeyOfTheGame)
{
    const std::string help = usage_help_text();
    const size_t start = help.find("Keys:\n");
    ASSERT_NE(start, std::string::npos);
    // Takes the text from the heading to the first blank line, so a key mentioned elsewhere in the
    // help does not count. If no blank line follows, the length is far too large and substr cuts
    // it off at the end of the text.
    const std::string keys = help.substr(start, help.find("\n\n", start) - start);
    // These are the only characters that may stand on either side of a name. A full stop or a
    // closing bracket right after it does not count, so a change to the list's punctuation may
    // have to be added here.
    auto separates = [](char c) { return c == ' ' || c == ',' || c == '(' || c == '\n'; };
    // Runs over the game's own table of keys, so a key added there fails this test until the help
    // names it.
    for (const InputKey& key : INPUT_KEYS) {
        const std::string name = key.name;
        bool named = false;
        // A first match may lie inside a longer word, as Up does in Upper, so the search goes on
        // one character further until a match stands alone or none is left.
        for (size_t at = keys.find(name); at != std::string::npos && !named; at = keys.find(name, at + 1)) {
            const size_t end = at + name.size();
            named = separates(keys[at - 1]) && (end == keys.size() || separates(keys[end]));
        }
        EXPECT_TRUE(named) << "the help does not name " << name << ":\n" << keys;
    }
}

}  // namespace
