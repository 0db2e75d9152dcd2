// The browser edition's start-up and glue, in place of main.cpp: the game runs
// one game_frame() per tick of emscripten's 30 fps main loop, from the keyboard
// or from a committed replay, and tells the page when it stops.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "game.h"
#include "replay.h"

// In web/glue.js.
extern "C" {
void web_stopped(const char* message, int failed);
void web_frame_time(double milliseconds);
void web_dump_line(const char* line);
void web_hand_files();
}

namespace {

// A replay's frames, or none when the keyboard plays.
Replay REPLAY;
bool REPLAYING = false;
size_t REPLAY_FRAME = 0;

void dump_state(int index)
{
    static std::string line;
    replay_state_line(line, index);
    web_dump_line(line.c_str());
}

void stop(const char* message)
{
    emscripten_cancel_main_loop();
    game_cleanup();
    web_stopped(message, 0);
}

void frame()
{
    if (REPLAYING && REPLAY_FRAME == REPLAY.frames.size()) {
        stop("The replay has ended.");
        return;
    }
    const double start = emscripten_get_now();
    if (REPLAYING)
        replay_apply_frame(REPLAY.frames[REPLAY_FRAME]);
    game_frame();
    web_frame_time(emscripten_get_now() - start);
    web_hand_files();
    if (REPLAYING) {
        // The same lines as replay_dump writes.
        const int index = static_cast<int>(REPLAY_FRAME++);
        if (index % 4 == 0 || REPLAY_FRAME == REPLAY.frames.size() || !RUNNING)
            dump_state(index);
    }
    if (!RUNNING)
        stop("The game has ended.");
}

}  // namespace

// Called by the page when the tab is hidden: the same event as a window that
// loses the input focus natively.
extern "C" EMSCRIPTEN_KEEPALIVE void web_hide()
{
    game_post_focus_lost();
}

// Called by the page when it is closed: a window closed natively.
extern "C" EMSCRIPTEN_KEEPALIVE void web_quit()
{
    game_post_quit();
}

// The state line of the running game, as replay_dump prints it.
extern "C" EMSCRIPTEN_KEEPALIVE void web_state()
{
    dump_state(-1);
}

// Arguments from the page, already checked there: [--seed N] [--replay NAME].
int main(int argc, char** argv)
{
    bool seeded = false;
    unsigned seed = 0;
    std::string replay;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seed") == 0) {
            seeded = true;
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--replay") == 0) {
            replay = argv[i + 1];
        }
    }

    try {
        if (!replay.empty()) {
            std::string error;
            if (!replay_read("/replays/" + replay + ".replay", REPLAY, error)) {
                web_stopped(("There is no replay named '" + replay + "'.").c_str(), 1);
                return 0;
            }
            REPLAYING = true;
            replay_start(seeded ? seed : REPLAY.seed);
        } else if (seeded) {
            game_initialize_with_seed(seed);
        } else {
            game_initialize();
        }
    } catch (const std::exception& e) {
        game_cleanup();
        web_stopped((std::string("The game could not start: ") + e.what()).c_str(), 1);
        return 0;
    }
    emscripten_set_main_loop(frame, 30, 0);
    return 0;
}
