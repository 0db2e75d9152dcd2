// libFuzzer target for the level builder; see tools/fuzz_level and level_fuzz.h.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "level_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string failure;
    if (!level_fuzz_one(data, size, failure)) {
        std::fprintf(stderr, "level builder: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
