#pragma once
// The command line: --help and --version answer on standard output without
// opening a window; --record FILE and --play FILE name a flight to write or to
// show. Every other argument is ignored.

#include <string>

enum UsageRequest {
    USAGE_PLAY = 0,  // no --help or --version: every argument is ignored
    USAGE_HELP = 1,
    USAGE_VERSION = 2,
};

// What the arguments ask for: the first --help or --version among them wins.
UsageRequest usage_parse(int argc, const char* const* argv);

struct UsageFiles {
    std::string record;  // empty when not asked for
    std::string play;
};

// The files that --record and --play name (the last of each wins). False, with
// the reason, when one of them has no FILE after it.
bool usage_parse_files(int argc, const char* const* argv, UsageFiles& files, std::string& error);

// The text that --help prints: the keys, the pad buttons and the environment
// variables that matter to a player; ends with a line end.
const char* usage_help_text();

// "Vostrel" and the project's version, with a line end.
const char* usage_version_text();
