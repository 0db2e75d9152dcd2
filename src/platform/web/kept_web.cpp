// The browser's side of the best flights: what each of the page's stored
// flights proves, cached by flight; which stay, in what order, why the others
// stay apart, and whether a game's end enters (best_policy.h). The page
// (web/scores.js) stores them as bytes and shows them. It keeps them from the
// game overs it hears of, so the flights run here never offer theirs through
// the kept port (FLIGHT.keeping is off), and the port stores nothing.

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "kept.h"

extern "C" const char* web_verify(const char* bytes, int size);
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

// What a stored flight proves: its proof line and score, or why it proves
// nothing.
struct Judged {
    bool proves = false;
    std::string score;  // in decimal, as a claim is compared with it
    std::string line;
    std::string reason;
};

// Judged flights by their stored (packed) form, found once per page.
std::map<std::string, Judged> PROOFS;

// A stored entry offered to the choice: the score it claims ("" when it
// claims none) and its flight (none when it holds none).
struct Offered {
    std::string claimed;
    bool holds = false;
    std::string flight;
};

std::vector<Offered> OFFERED;

// The proven flights that stay, as last chosen, for a game's end to ask
// whether it enters.
std::vector<BestRecord> CHOSEN;

// Why each entry last kept apart does not count, by its place.
std::map<size_t, std::string> WHY;

// The record of the offered entry at `index`: the page names an entry by its
// place, and the stored list is in the order the flights were kept, which
// puts the earlier kept first among equal scores, as an older date does.
std::string place_name(size_t index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%08zu", index);
    return name;
}

std::string text_of(const char* text, int size)
{
    return std::string(text, static_cast<size_t>(std::max(size, 0)));
}

// The judgement of a proof line or of the reader's message.
Judged judged_of(const std::string& said)
{
    Judged judged;
    std::istringstream in(said);
    std::string word;
    bool seeded = in >> word && word == "seed";
    while (seeded && in >> word) {
        if (word == "score" && in >> judged.score)
            judged.proves = true;
    }
    const size_t first = said.find_first_not_of(" \t\r\n");
    const size_t last = said.find_last_not_of(" \t\r\n");
    const std::string trimmed = first == std::string::npos ? "" : said.substr(first, last - first + 1);
    if (judged.proves)
        judged.line = trimmed;
    else
        judged.reason = "it cannot be played: " + trimmed;
    return judged;
}

// Why the offered entry does not count.
std::string failure(const Offered& entry)
{
    if (!entry.holds || entry.claimed.empty())
        return "it is no kept flight";
    const Judged& judged = PROOFS[entry.flight];
    return judged.proves ? "it proves a score of " + judged.score : judged.reason;
}

}  // namespace

// Whether the stored flight of `size` bytes of text at `flight` is judged.
extern "C" EMSCRIPTEN_KEEPALIVE int web_kept_judged(const char* flight, int size)
{
    return PROOFS.count(text_of(flight, size)) ? 1 : 0;
}

// Proves the stored flight at `flight` from its unpacked file of `size` bytes
// (web_verify) and keeps what it proves; returns its proof line or the
// reader's message.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_kept_judge(const char* flight, int flight_size,
                                                         const char* bytes, int size)
{
    static std::string said;
    said = web_verify(bytes, size);
    PROOFS[text_of(flight, flight_size)] = judged_of(said);
    return said.c_str();
}

// The stored flight at `flight` cannot be unpacked: `why` (the page's words).
extern "C" EMSCRIPTEN_KEEPALIVE void web_kept_unreadable(const char* flight, int size, const char* why)
{
    Judged judged;
    judged.reason = why;
    PROOFS[text_of(flight, size)] = judged;
}

// The proof line of the judged flight at `flight`, "" when it proves nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_kept_proof(const char* flight, int size)
{
    return PROOFS[text_of(flight, size)].line.c_str();
}

// Whether the judged flight at `flight` proves exactly `score`.
extern "C" EMSCRIPTEN_KEEPALIVE int web_kept_proves(const char* flight, int size, int score)
{
    const Judged& judged = PROOFS[text_of(flight, size)];
    return judged.proves && judged.score == std::to_string(score) ? 1 : 0;
}

// Starts the stored entries offered to web_best_choose afresh.
extern "C" EMSCRIPTEN_KEEPALIVE void web_best_clear()
{
    OFFERED.clear();
}

// Offers the next stored entry, in the stored order: the score it claims, in
// decimal ("" when it claims none), and its flight of `size` bytes of text
// (size < 0 when it holds none), judged already.
extern "C" EMSCRIPTEN_KEEPALIVE void web_best_offer(const char* claimed, const char* flight, int size)
{
    Offered entry;
    entry.claimed = claimed;
    entry.holds = size >= 0;
    if (entry.holds)
        entry.flight = text_of(flight, size);
    OFFERED.push_back(entry);
}

// Chooses among the entries offered. Returns the places of those that stay
// among the best, best first: one per flight and score, proven to the score
// claimed, at most ten; then "|" and the places of those that do not prove,
// kept apart and never removed (web_best_why says why); all separated by
// spaces. The others that prove are left out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_best_choose()
{
    static std::string chosen;
    std::vector<BestRecord> records;
    std::string apart;
    std::set<std::pair<std::string, std::string>> seen;
    WHY.clear();
    for (size_t index = 0; index < OFFERED.size(); ++index) {
        const Offered& entry = OFFERED[index];
        BestRecord record;
        record.name = place_name(index);
        record.proven = entry.holds && !entry.claimed.empty() && PROOFS[entry.flight].proves &&
                        PROOFS[entry.flight].score == entry.claimed;
        if (!record.proven) {
            apart += " " + std::to_string(index);
            WHY[index] = failure(entry);
            continue;
        }
        // The same flight kept twice under one score is one flight.
        if (!seen.insert({entry.claimed, entry.flight}).second)
            continue;
        record.score = std::atoi(entry.claimed.c_str());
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

// Why the entry at `place`, last kept apart, does not count.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_best_why(int place)
{
    return WHY[static_cast<size_t>(place)].c_str();
}

// Whether a game that ends with `score` enters the best flights last chosen.
extern "C" EMSCRIPTEN_KEEPALIVE int web_best_enters(int score)
{
    return best_policy_qualifies(CHOSEN, score) ? 1 : 0;
}
