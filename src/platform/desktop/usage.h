#pragma once
// The command line: --help and --version answer on standard output without
// opening a window; --record FILE and --play FILE (or --record=FILE,
// --play=FILE, or FILE alone) name a flight to write or to show, a FILE to
// play being a file or a shared link; --verify FILE proves a flight without a
// window; --best lists the best flights kept; --daily plays the day's terrain.
// Anything else is refused, so that a mistyped option never plays a flight
// that is then lost.

#include <string>

enum UsageRequest {
    USAGE_PLAY = 0,  // no --help or --version: the other arguments say what to do
    USAGE_HELP = 1,
    USAGE_VERSION = 2,
};

// What the arguments ask for: the first --help or --version among them wins,
// whatever else is there.
UsageRequest usage_parse(int argc, const char* const* argv);

struct UsageFiles {
    std::string record;  // empty when not asked for
    std::string play;
    std::string verify;
    bool best = false;
    bool daily = false;
};

// The files that --record, --play and --verify name, and whether --best or
// --daily is asked for; a lone argument that is not an option is the flight to
// play. False, with the reason naming the argument, for an unknown option
// (anything else that begins with '-'), an option without a FILE (or with an
// empty one), an option given twice, a second flight to play, or options that
// do not go together (--verify and --best stand alone, --daily plays no flight).
bool usage_parse_files(int argc, const char* const* argv, UsageFiles& files, std::string& error);

// The text that --help prints: the keys, the pad buttons and the environment
// variables that matter to a player; ends with a line end.
const char* usage_help_text();

// "Vostrel" and the project's version, with a line end.
const char* usage_version_text();
