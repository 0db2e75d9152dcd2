#pragma once
// The player's best flights: the whole recording up to the end of each game
// whose score is among the ten best, kept as replay files in one directory:
// the files' side of the game's best list policy (best_policy.h), which the
// game applies (flight.h) through its store of kept flights (kept.h), that the
// desktop's start implements over this directory.
// Score and date are in the file's name ("<score>_<YYYY-MM-DD_HHMMSS>.replay",
// local time, a "_N" before the extension when that name is taken), so that
// the file stays a plain flight that --play shows. Only files that prove the
// score their name claims count toward the ten, and only those are removed.

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "best_policy.h"

constexpr size_t BEST_KEPT = BEST_POLICY_KEPT;

struct BestFlight {
    int score = 0;     // that its name claims
    std::string date;  // "YYYY-MM-DD HH:MM:SS"
    std::string path;
};

// What a kept file proved, and the file as it was then, so that a file changed
// since is proved again (or, once a game is live, counts as unproven).
struct BestProof {
    long long size = -1;     // bytes
    long long modified = 0;  // modification time, nanoseconds since the epoch
    bool played = false;     // read and played through
    int score = 0;           // the score it proves, once played
    std::string failure;     // else why not: "unreadable: ...", "cannot be played: ..."
};

// The proofs of the kept files, by path.
using BestProofs = std::map<std::string, BestProof>;

// Reads and plays the flight at `path`: fills `played` and `score`, or
// `failure`. It runs the game, so the caller never proves while a game is live.
using BestProver = std::function<void(const std::string& path, BestProof& proof)>;

// $XDG_DATA_HOME/vostrel/best, or ~/.local/share/vostrel/best when that is not
// set to an absolute path; empty when neither can be made out.
std::string best_directory();

// Why there is no directory when best_directory() is empty.
extern const char BEST_NO_PLACE[];

// The flights kept in `directory`, by the score their names claim, best first;
// among equal scores the older first. Files not named as above are not
// flights of the list. A missing directory holds none.
std::vector<BestFlight> best_list(const std::string& directory);

// Proves every listed file of `directory` that `proofs` does not hold as it is
// now, through `prove`.
void best_prove(const std::string& directory, BestProofs& proofs, const BestProver& prove);

// A flight just written at `path` by this game, which played it: proved to
// `score` as the file is now.
void best_remember(BestProofs& proofs, const std::string& path, int score);

// Whether the file at `path` proves `score` by what `proofs` holds of it, as
// the file is now; else why not, in `reason` ("not proved since it changed",
// "unreadable: ...", "proves a score of N instead").
bool best_proves(const BestProofs& proofs, const std::string& path, int score, std::string& reason);

// The list as the policy's records, each proven or not by `proofs`.
std::vector<BestRecord> best_records(const std::vector<BestFlight>& list, const BestProofs& proofs);

// Where to keep the flight of a game that ended with `score` at `now`, once
// the policy has let it in (best_policy_qualifies): a fresh name in
// `directory`, made when missing. False with the reason when there is no
// directory or it cannot be made. The caller writes the flight there
// (replay_write), remembers it (best_remember), then trims.
bool best_place(const std::string& directory, int score, time_t now, std::string& path, std::string& error);

// Removes the kept files named (best_policy_beyond over best_records).
void best_trim(const std::vector<std::string>& paths);

// Whether `path` names a flight kept in `directory` (a listed name there,
// through links too).
bool best_holds(const std::string& directory, const std::string& path);

// `text` as one word of a POSIX shell's command line: as it is when it needs
// no quoting, else in single quotes.
std::string best_shell_word(const std::string& text);

// The farewell of a run that kept a flight at `path`, newline-ended: its
// score, the `day` of a daily game ("YYYY-MM-DD", empty for another), its
// `rank` among the `count` proven best flights, and the command that watches it.
std::string best_farewell(int score, const std::string& day, size_t rank, size_t count, const std::string& path);
