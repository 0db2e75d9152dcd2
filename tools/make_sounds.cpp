// Writes the game's two sound effects (lander_engine.wav, lander_explode.wav)
// into the directory given on the command line, from the generator that the
// browser edition runs too (src/platform/sounds.cpp).

#include <cstdio>
#include <string>

#include "sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argc > 0 ? argv[0] : "make_sounds");
        return 2;
    }
    std::string failed;
    if (!sounds_write(argv[1], failed)) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", failed.c_str());
        return 1;
    }
    return 0;
}
