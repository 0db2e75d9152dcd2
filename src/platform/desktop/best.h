#pragma once
// The player's best flights: the whole recording up to the end of each game
// whose score is among the ten best, kept as replay files in one directory.
// Score and date are in the file's name ("<score>_<YYYY-MM-DD_HHMMSS>.replay",
// local time, a "_N" before the extension when that name is taken), so that
// the file stays a plain flight that --play shows.

#include <ctime>
#include <string>
#include <vector>

constexpr size_t BEST_KEPT = 10;

struct BestFlight {
    int score = 0;
    std::string date;  // "YYYY-MM-DD HH:MM:SS"
    std::string path;
};

// $XDG_DATA_HOME/vostrel/best, or ~/.local/share/vostrel/best when that is not
// set to an absolute path; empty when neither can be made out.
std::string best_directory();

// The flights kept in `directory`, best first; among equal scores the older
// first. Files not named as above are not flights of the list. A missing
// directory holds none.
std::vector<BestFlight> best_list(const std::string& directory);

// Whether a game ending with `score` enters the list: any while fewer than ten
// are kept, else one above the tenth (the older flight keeps its place).
bool best_qualifies(const std::vector<BestFlight>& list, int score);

// Where to keep the flight of a game that ended with `score` at `now`: a
// fresh name in `directory`, made when missing. False with an empty `error`
// when the score does not enter the list, with the reason when the directory
// cannot be made. The caller writes the flight there (replay_write), then trims.
bool best_place(const std::string& directory, int score, time_t now, std::string& path, std::string& error);

// Removes the lowest flights beyond ten.
void best_trim(const std::string& directory);
