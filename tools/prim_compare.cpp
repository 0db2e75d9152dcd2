// Draws many random primitives of every kind both with SDL_gfx and with the
// game's own primitives and counts the calls after which any byte differs.
//   prim_compare [CALLS_PER_KIND [SEED]]     (default 300000, seed 1)

#include <cstdio>
#include <cstdlib>

#include "prim_diff.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? std::atol(argv[1]) : 300000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 1;
    int status = 0;
    std::printf("%-14s %10s %10s %10s %7s\n", "primitive", "calls", "changing", "differing", "alphas");
    for (int k = 0; k < PRIM_KINDS; ++k) {
        const PrimDiffCount c = prim_diff_run(static_cast<PrimKind>(k), calls, seed + static_cast<unsigned>(k));
        std::printf("%-14s %10ld %10ld %10ld %7d\n", PRIM_KIND_NAMES[k], c.calls, c.changing, c.differing,
                    c.alphas);
        if (c.differing != 0) {
            std::printf("  first: %s\n", c.first.c_str());
            status = 1;
        }
        std::fflush(stdout);
    }
    return status;
}
