// The best list's policy: what counts toward the ten, what enters, what leaves.

#include "best_policy.h"

#include <algorithm>

namespace {

// Ranks records by higher score, then earlier date, then name, and answers every question about
// the list from that one order. Entry, removal and rank look only at sorted copies of the proven
// records, while best_policy_order sorts the caller's whole list, unproven ones included.
bool better(const BestRecord& a, const BestRecord& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.date != b.date)
        return a.date < b.date;
    return a.name < b.name;
}

// The proven records, best first.
std::vector<BestRecord> proven_in_order(const std::vector<BestRecord>& records)
{
    std::vector<BestRecord> proven;
    for (const BestRecord& record : records) {
        if (record.proven)
            proven.push_back(record);
    }
    std::sort(proven.begin(), proven.end(), better);
    return proven;
}

}  // namespace

void best_policy_order(std::vector<BestRecord>& records)
{
    std::sort(records.begin(), records.end(), better);
}

bool best_policy_qualifies(const std::vector<BestRecord>& records, int score)
{
    const std::vector<BestRecord> proven = proven_in_order(records);
    // The size test must come first, as it guards the index. In a full list a tie is not enough:
    // against a last kept score of 500, 500 fails and 501 enters.
    return proven.size() < BEST_POLICY_KEPT || score > proven[BEST_POLICY_KEPT - 1].score;
}

std::vector<std::string> best_policy_beyond(const std::vector<BestRecord>& records)
{
    const std::vector<BestRecord> proven = proven_in_order(records);
    std::vector<std::string> names;
    // Nothing is removed here; the caller gets the names, best first, and none when the list is
    // not overfull.
    for (size_t i = BEST_POLICY_KEPT; i < proven.size(); ++i)
        names.push_back(proven[i].name);
    return names;
}

size_t best_policy_rank(const std::vector<BestRecord>& records, const std::string& name, size_t& count)
{
    const std::vector<BestRecord> proven = proven_in_order(records);
    // Set even when the name is not found or not proven, where the rank is 0.
    count = proven.size();
    for (size_t i = 0; i < proven.size(); ++i) {
        if (proven[i].name == name)
            return i + 1;
    }
    return 0;
}

bool best_policy_offers_quit(bool in_play, int score)
{
    return in_play && score > 0;
}
