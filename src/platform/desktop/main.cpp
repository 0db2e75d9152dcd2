#include <exception>
#include <iostream>

#include "game.h"

int main(int, char**)
{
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
