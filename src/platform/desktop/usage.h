#pragma once
// The command line: the game takes no options but --help and --version, which
// answer on standard output without opening a window.

enum UsageRequest {
    USAGE_PLAY = 0,  // no --help or --version: every argument is ignored
    USAGE_HELP = 1,
    USAGE_VERSION = 2,
};

// What the arguments ask for: the first --help or --version among them wins.
UsageRequest usage_parse(int argc, const char* const* argv);

// The text that --help prints: the keys, the pad buttons and the environment
// variables that matter to a player; ends with a line end.
const char* usage_help_text();

// "Vostrel" and the project's version, with a line end.
const char* usage_version_text();
