#pragma once
// Which flights the best list keeps, the same wherever the list is stored (a
// directory on the desktop, the browser's storage): only flights that prove the
// score they claim count toward the ten; one that does not is never what pushes
// a proven flight out, and is never removed. A pure decision over records, with
// no file or storage access, so that every front end takes it as it is.

#include <string>
#include <vector>

constexpr size_t BEST_POLICY_KEPT = 10;

// One stored flight as the list knows it.
struct BestRecord {
    std::string name;     // what the store knows it by: a file's name, a key
    int score = 0;        // the score that its name claims
    std::string date;     // "YYYY-MM-DD HH:MM:SS": among equal scores the older first
    bool proven = false;  // its proof gave the score it claims
};

// Best first: higher score, then the older date, then the name, so that equal
// records order the same way every time.
void best_policy_order(std::vector<BestRecord>& records);

// Whether a game ending with `score` enters the list: any while fewer than ten
// proven flights are kept, else one above the tenth proven (the older flight
// keeps its place on a tie). Flights that do not prove take no place.
bool best_policy_qualifies(const std::vector<BestRecord>& records, int score);

// The names to remove once a flight has joined: the proven ones beyond the ten
// best proven, lowest last. Records that do not prove are never among them.
std::vector<std::string> best_policy_beyond(const std::vector<BestRecord>& records);

// Where the proven record `name` stands among the proven ones, from 1, and how
// many proven ones there are; 0 when it is not a proven record of the list.
size_t best_policy_rank(const std::vector<BestRecord>& records, const std::string& name, size_t& count);

// Whether a game that the player quit (Return, the window closed, a signal) is
// offered to the list as a game over is: one in play with points. A title or a
// final score has nothing left to offer.
bool best_policy_offers_quit(bool in_play, int score);
