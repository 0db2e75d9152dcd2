// libFuzzer target for the replay reader; see tools/fuzz_replay and replay_fuzz.h.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "replay_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string failure;
    if (!replay_fuzz_one(data, size, failure)) {
        std::fprintf(stderr, "replay reader: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
