// The browser's side of the best flights: which of the page's stored flights
// stay, in what order, and whether a game's end enters (best_policy.h); the
// page (web/scores.js) stores them, proves each through the game and shows
// them. It keeps them from the game overs it hears of, so the flights run here
// never offer theirs through the kept port (FLIGHT.keeping is off), and the
// port stores nothing.

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

#include "kept.h"

std::vector<BestRecord> kept_records()
{
    return {};
}

std::string kept_add(const Replay&, int)
{
    return std::string();
}

void kept_remove(const std::vector<std::string>&)
{
}

namespace {

// The proven flights that stay, as last chosen, for a game's end to ask
// whether it enters.
std::vector<BestRecord> CHOSEN;

// The record of the stored entry at `index`: the page names an entry by its
// place, and the stored list is in the order the flights were kept, which
// puts the earlier kept first among equal scores, as an older date does.
std::string place_name(size_t index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%08zu", index);
    return name;
}

}  // namespace

// Called by the page with its stored flights in their stored order, one a
// line: "claimed proved flight", the score the entry claims and the one its
// flight proves ("x" when it holds none or proves nothing), and the place of
// the first entry with the same flight. Returns the places of those that stay
// among the best, best first: one per flight and score, proven to the score
// claimed, at most ten; then "|" and the places of those that do not prove,
// kept apart and never removed; all separated by spaces. The others that
// prove are left out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_best_choose(const char* lines)
{
    static std::string chosen;
    std::vector<BestRecord> records;
    std::string apart;
    std::set<std::pair<std::string, size_t>> seen;
    std::istringstream in(lines);
    std::string claimed, proved;
    size_t flight = 0;
    for (size_t index = 0; in >> claimed >> proved >> flight; ++index) {
        BestRecord record;
        record.name = place_name(index);
        record.proven = claimed != "x" && claimed == proved;
        if (!record.proven) {
            apart += " " + std::to_string(index);
            continue;
        }
        // The same flight kept twice under one score is one flight.
        if (!seen.insert({claimed, flight}).second)
            continue;
        record.score = std::atoi(claimed.c_str());
        records.push_back(record);
    }
    const std::vector<std::string> beyond = best_policy_beyond(records);
    best_policy_order(records);
    CHOSEN.clear();
    chosen.clear();
    for (const BestRecord& record : records) {
        if (std::find(beyond.begin(), beyond.end(), record.name) != beyond.end())
            continue;
        CHOSEN.push_back(record);
        chosen += std::to_string(std::atoi(record.name.c_str())) + " ";
    }
    chosen += "|" + apart;
    return chosen.c_str();
}

// Whether a game that ends with `score` enters the best flights last chosen.
extern "C" EMSCRIPTEN_KEEPALIVE int web_best_enters(int score)
{
    return best_policy_qualifies(CHOSEN, score) ? 1 : 0;
}
