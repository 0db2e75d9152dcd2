#include <cstdio>
#include <exception>
#include <iostream>

#include "game.h"
#include "usage.h"

int main(int argc, char** argv)
{
    switch (usage_parse(argc, argv)) {
    case USAGE_HELP:
        std::fputs(usage_help_text(), stdout);
        return 0;
    case USAGE_VERSION:
        std::fputs(usage_version_text(), stdout);
        return 0;
    case USAGE_PLAY:
        break;
    }
    try {
        game_initialize();
        game_main_loop();
    } catch (const std::exception& e) {
        game_cleanup();
        std::cerr << "Exception:\n    " << e.what() << std::endl;
        return -1;
    }
    game_cleanup();
    std::cerr << "Bye!\n";
    return 0;
}
