// The browser edition's start-up and glue, in place of main.cpp: the game runs
// one game_frame() per tick of emscripten's 30 fps main loop, from the keyboard
// (recording the flight for "Save flight") or from a replay, committed or
// opened by the player, and tells the page when it stops.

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
void web_flight_ready();
}

namespace {

// A replay's frames, or none when the keyboard plays.
Replay REPLAY;
bool REPLAYING = false;
ReplayWatch WATCH;
// The player's own flight, and whether a game has started in it.
Replay RECORDED;
bool PLAYED = false;

void dump_state(int index)
{
    static std::string line;
    replay_state_line(line, index);
    web_dump_line(line.c_str());
}

void stop(const char* message)
{
    emscripten_cancel_main_loop();
    RECORDING = nullptr;
    game_cleanup();
    web_stopped(message, 0);
}

void frame()
{
    if (REPLAYING && WATCH.next == REPLAY.frames.size()) {
        stop("The replay has ended.");
        return;
    }
    const double start = emscripten_get_now();
    const int index = REPLAYING ? replay_watch_tick(WATCH) : -1;
    if (!REPLAYING)
        game_frame();
    web_frame_time(emscripten_get_now() - start);
    web_hand_files();
    // The same lines as replay_dump writes.
    if (index >= 0 && (index % 4 == 0 || WATCH.next == REPLAY.frames.size() || !RUNNING))
        dump_state(index);
    if (!REPLAYING && !PLAYED && GAME_MODE == GAME_PLAY) {
        PLAYED = true;
        web_flight_ready();
    }
    if (!RUNNING)
        stop("The game has ended.");
}

// Starts the game anew on the replay in REPLAY; false with the page told why.
bool start_replay(unsigned seed)
{
    REPLAYING = true;
    WATCH = ReplayWatch();
    WATCH.replay = &REPLAY;
    try {
        replay_start(seed);
    } catch (const std::exception& e) {
        game_cleanup();
        web_stopped((std::string("The game could not start: ") + e.what()).c_str(), 1);
        return false;
    }
    return true;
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

// The player's flight so far, as its file holds it, and a name for that file
// like the screenshots' with .replay in place of .bmp.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_flight_text()
{
    static std::string text;
    replay_format(RECORDED, text);
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_flight_name()
{
    static std::string name;
    util_current_time_to_string(name);
    name += ".replay";
    return name.c_str();
}

// Plays the flight in `size` bytes from the player's file `name` in place of
// whatever runs. Returns "" once it plays, or the reader's message naming the
// file and the line, and then changes nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_play_flight(const char* name, const char* bytes, int size)
{
    static std::string error;
    Replay flight;
    if (!replay_parse(std::string(bytes, static_cast<size_t>(size)), name, flight, error))
        return error.c_str();
    error.clear();
    emscripten_cancel_main_loop();
    RECORDING = nullptr;
    game_cleanup();
    REPLAY = std::move(flight);
    if (start_replay(REPLAY.seed))
        emscripten_set_main_loop(frame, 30, 0);
    return error.c_str();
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

    if (!replay.empty()) {
        std::string error;
        if (!replay_read("/replays/" + replay + ".replay", REPLAY, error)) {
            web_stopped(("There is no replay named '" + replay + "'.").c_str(), 1);
            return 0;
        }
        if (!start_replay(seeded ? seed : REPLAY.seed))
            return 0;
    } else {
        try {
            RECORDED.seed = seeded ? seed : SDL_GetTicks();
            game_initialize_with_seed(RECORDED.seed);
            RECORDING = &RECORDED;
        } catch (const std::exception& e) {
            game_cleanup();
            web_stopped((std::string("The game could not start: ") + e.what()).c_str(), 1);
            return 0;
        }
    }
    emscripten_set_main_loop(frame, 30, 0);
    return 0;
}
