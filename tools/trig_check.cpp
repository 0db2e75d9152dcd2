// The game's sine and cosine at every input a four-hour flight reaches, against
// the committed hashes; the browser's tests run it under node.
//   trig_check            the hashes; status 1 and the first difference if any
//   trig_check --table    the committed table as this machine makes it

#include <cstdio>
#include <cstring>
#include <string>

#include "trig_pin.h"

int main(int argc, char** argv)
{
    std::string text;
    if (argc == 2 && std::strcmp(argv[1], "--table") == 0) {
        trig_pin_table(text);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: trig_check [--table]\n");
        return 2;
    }
    const bool same = trig_pin_check(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return same ? 0 : 1;
}
