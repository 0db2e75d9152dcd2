// What a recorded flight proves, and the seed of a day, as the game computes
// them natively, for the browser's tests to hold the page to:
//   flight_proof FILE.replay       its proof line
//   flight_proof --day YYYY-MM-DD  the day's seed

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "daily.h"
#include "proof.h"
#include "replay_tool.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--day") == 0) {
        int year = 0;
        int month = 0;
        int day = 0;
        char end = 0;
        if (std::sscanf(argv[2], "%d-%d-%d%c", &year, &month, &day, &end) != 3 || !daily_seed(year, month, day)) {
            std::fprintf(stderr, "flight_proof: not a day with a seed: %s\n", argv[2]);
            return 2;
        }
        std::printf("%u\n", daily_seed(year, month, day));
        return 0;
    }
    Replay replay;
    if (const int status = replay_tool_load(argc, argv, 1, "flight_proof FILE.replay | --day YYYY-MM-DD", replay))
        return status;
    FlightProof proof;
    proof_of_flight(replay, proof);
    std::string line;
    proof_format(proof, line);
    std::fputs(line.c_str(), stdout);
    return 0;
}
