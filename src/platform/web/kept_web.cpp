// The browser's side of the kept flights' port (kept.h). The page keeps its
// best flights itself for now (web/scores.js, from the game overs it hears
// of), so the flights run here never offer theirs (FLIGHT.keeping is off) and
// the port stores nothing.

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
