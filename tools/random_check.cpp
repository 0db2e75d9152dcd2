// Fixed draws of the game's generator against glibc's; the browser's tests run
// it under node, where the C library is not glibc.

#include <cstdio>
#include <string>

#include "random_pin.h"

int main()
{
    std::string report;
    if (random_pin_check(report)) {
        std::printf("the game's generator draws as glibc's rand()\n");
        return 0;
    }
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 1;
}
