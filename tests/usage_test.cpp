// The command line: which arguments ask for the usage or the version, and
// what those say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input.h"
#include "usage.h"

namespace {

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
        std::vector<const char*> argv = {"vostrel"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(usage_parse(static_cast<int>(argv.size()), argv.data()), c.request) << c.name;
        argv.push_back(nullptr);
        EXPECT_EQ(usage_parse(static_cast<int>(argv.size()) - 1, argv.data()), c.request) << c.name << ", argv ended";
    }
    EXPECT_EQ(usage_parse(0, nullptr), USAGE_PLAY);
}

TEST(Usage, TheVersionIsTheProjectsAndTheHelpFitsATerminal)
{
    EXPECT_EQ(std::string(usage_version_text()), std::string("Vostrel ") + VOSTREL_VERSION + "\n");
    const std::string help = usage_help_text();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    size_t start = 0;
    for (size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start))
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

// Every key that the game acts on is named in the help's list of keys, as a
// word of its own.
TEST(Usage, TheHelpNamesEveryKeyOfTheGame)
{
    const std::string help = usage_help_text();
    const size_t start = help.find("Keys:\n");
    ASSERT_NE(start, std::string::npos);
    const std::string keys = help.substr(start, help.find("\n\n", start) - start);
    auto separates = [](char c) { return c == ' ' || c == ',' || c == '(' || c == '\n'; };
    for (const InputKey& key : INPUT_KEYS) {
        const std::string name = key.name;
        bool named = false;
        for (size_t at = keys.find(name); at != std::string::npos && !named; at = keys.find(name, at + 1)) {
            const size_t end = at + name.size();
            named = separates(keys[at - 1]) && (end == keys.size() || separates(keys[end]));
        }
        EXPECT_TRUE(named) << "the help does not name " << name << ":\n" << keys;
    }
}

}  // namespace
