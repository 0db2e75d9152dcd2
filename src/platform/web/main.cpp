// The browser edition's start-up and glue, in place of main.cpp: the game runs
// on the display's refreshes (requestAnimationFrame, web/glue.js's loop),
// each advancing the game frames that the pacer says are due and drawing and
// showing only the last, from the keyboard, pads and touch (recording the
// flight for "Save flight") or from a replay, committed or opened by the
// player, and tells the page when it stops, when a game is over and what a
// flight proves.

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "devices.h"
#include "devices_web.h"
#include "game.h"
#include "pacer.h"
#include "pads.h"
#include "present_web.h"
#include "proof.h"
#include "daily.h"
#include "flight.h"
#include "replay.h"
#include "sdl12.h"
#include "sound_web.h"
#include "sounds.h"

// In web/glue.js.
extern "C" {
void web_stopped(const char* message, int failed);
void web_frame_time(double milliseconds);
void web_dump_line(const char* line);
void web_hand_files();
double web_refresh_time();
void web_trace_line(const char* line);
void web_flight_ready();
void web_game_over(int score);
void web_caption(const char* text);
void web_loop_start();
void web_loop_stop();
}

namespace {

// The player's own flight while another is watched in FLIGHT's place (a
// committed replay, a file, a link or a kept flight), to come back to; and
// whether a game has started in it.
Flight OWN;
bool PLAYED = false;

Pacer PACER;
bool STOPPED = false;
// Set by the page when a pad comes or goes: the pads are opened afresh before
// the next frame.
bool PADS_CHANGED = false;
// Whether each frame's held actions and state go to the page (for its tests).
bool TRACING = false;
int TRACED_FRAME = 0;
// What the flight being watched proves, or why it proves nothing.
std::string PROOF;

void dump_state(int index)
{
    static std::string line;
    replay_state_line(line, index);
    web_dump_line(line.c_str());
}

// The held actions of the keys and the touch controls as a recorded flight's
// letters (throttle U, start C), or "-".
void trace_frame()
{
    static std::string line;
    InputActions held = input_keyboard_actions(SDL_GetKeyState(nullptr));
    input_merge(held, pads_touch_actions());
    line.clear();
    input_add_letters(held, line);
    if (line.empty())
        line += '-';
    line += ' ';
    std::string state;
    replay_state_line(state, TRACED_FRAME++);
    line += state;
    web_trace_line(line.c_str());
}

void stop(const char* message)
{
    STOPPED = true;
    web_loop_stop();
    replay_record(nullptr);
    // The last picture stays on the page.
    present_show();
    game_cleanup();
    web_stopped(message, 0);
}

// The player's flight: the one running, or the one set aside while another
// is watched.
const Flight& own()
{
    return FLIGHT.watching ? OWN : FLIGHT;
}

// One game frame advanced, and drawn when `draw` asks or when it is the last
// there will be.
void frame(bool draw)
{
    const double start = emscripten_get_now();
    const FlightStep step = flight_step(FLIGHT);
    const bool last = !flight_running(FLIGHT);
    if (step.frame >= 0 && (draw || last))
        game_draw();
    const double took = emscripten_get_now() - start;
    // Before the page hears of the frame: a touch released meanwhile is let go
    // only then (touch.js), and the trace shows what the frame read.
    if (TRACING)
        trace_frame();
    web_frame_time(took);
    web_hand_files();
    // The same lines as replay_dump writes.
    if (FLIGHT.watching && step.frame >= 0 && (step.frame % 4 == 0 || last))
        dump_state(step.frame);
    if (!FLIGHT.watching && !PLAYED && game_in_play()) {
        PLAYED = true;
        web_flight_ready();
    }
    // The flight so far ends with that game: the page may keep it.
    if (step.outcome == FLIGHT_GAME_ENDED)
        web_game_over(step.score);
    if (last)
        stop(FLIGHT.watching && game_running() ? "The replay has ended." : "The game has ended.");
}

// The window's caption, as the game last set it, is the page's title.
void show_caption()
{
    static std::string shown;
    if (shown == sdl12_caption())
        return;
    shown = sdl12_caption();
    web_caption(shown.c_str());
}

// One refresh of the display: the keys and pads read, the frames due, the last
// of them drawn and shown, and the sound of the time since the last refresh.
void refresh()
{
    devices_web_hold_keys();
    devices_web_read_pads();
    if (PADS_CHANGED) {
        PADS_CHANGED = false;
        devices_close();
        devices_open();
    }
    const int due = pacer_frames_due(PACER, web_refresh_time());
    for (int i = 0; i < due && !STOPPED; ++i)
        frame(i + 1 == due);
    if (!STOPPED) {
        present_show();
        show_caption();
    }
    sound_web_pump(emscripten_get_now());
}

// The name of a chunk of the game's, for the page's mixer state.
const char* chunk_name(const Mix_Chunk* chunk)
{
    if (chunk == ENGINE_SOUND)
        return sounds_name(0);
    return chunk == EXPLODE_SOUND ? sounds_name(1) : "";
}

// The proof line of `flight`, or what kept it from being played. Starts and
// shuts down a game of its own: whatever ran is gone.
void prove(const Replay& flight, std::string& line, size_t* game_start = nullptr)
{
    try {
        FlightProof proof;
        proof_of_flight(flight, proof);
        proof_format(proof, line);
        if (game_start != nullptr)
            *game_start = static_cast<size_t>(proof.game_start);
    } catch (const std::exception& e) {
        line = std::string("The flight could not be played: ") + e.what();
    }
    game_cleanup();
}

// The player's own game on `seed`, from the title, recorded afresh; false
// with the page told why.
bool start_own(unsigned seed)
{
    PROOF.clear();
    PLAYED = false;
    try {
        flight_start_play(FLIGHT, seed);
    } catch (const std::exception& e) {
        game_cleanup();
        web_stopped((std::string("The game could not start: ") + e.what()).c_str(), 1);
        return false;
    }
    // The page keeps its best flights itself (web/scores.js), from the game
    // overs it hears of.
    FLIGHT.keeping = false;
    STOPPED = false;
    PACER = Pacer();
    return true;
}

// Brings back the flight that ran before a proof or a watched flight took the
// game's state (flight_resume). False once the page has been told why it
// could not.
bool resume()
{
    try {
        flight_resume(FLIGHT);
    } catch (const std::exception& e) {
        stop((std::string("The game could not go on: ") + e.what()).c_str());
        return false;
    }
    return true;
}

// Starts the game anew to watch `flight` from its frame `first_shown`; false
// with the page told why.
bool start_watch(const Replay& flight, size_t first_shown)
{
    if (!FLIGHT.watching)
        OWN = FLIGHT;
    try {
        flight_start_watch(FLIGHT, flight, first_shown, false);
    } catch (const std::exception& e) {
        game_cleanup();
        web_stopped((std::string("The game could not start: ") + e.what()).c_str(), 1);
        return false;
    }
    STOPPED = false;
    PACER = Pacer();
    return true;
}

}  // namespace

// Called by the page on each refresh of the display while the loop runs
// (web_loop_start, web/glue.js).
extern "C" EMSCRIPTEN_KEEPALIVE void web_refresh()
{
    refresh();
}

// The channels that play, for the page's mixer state (web/glue.js).
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_mixer_state()
{
    static std::string json;
    sound_web_state(json, chunk_name);
    return json.c_str();
}

// Called by the page when a pad is connected or disconnected (browsers show a
// pad to a page only once one of its buttons is pressed): pads are opened
// again through SDL, with the same mapping, and a pad gone holds nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void web_pads_changed()
{
    PADS_CHANGED = true;
}

// Called by the page's touch controls with what they hold, as bits: 1 turn
// left, 2 turn right, 4 throttle, 8 start.
extern "C" EMSCRIPTEN_KEEPALIVE void web_touch(int bits)
{
    InputActions held;
    held.turn_left = (bits & 1) != 0;
    held.turn_right = (bits & 2) != 0;
    held.throttle = (bits & 4) != 0;
    held.start = (bits & 8) != 0;
    pads_set_touch_actions(held);
}

// Called by the page's Pause control: a press of P.
extern "C" EMSCRIPTEN_KEEPALIVE void web_pause()
{
    game_post_event(game_key_press_event(SDLK_p));
}

// Called by the page for a mouse's or a pen's press on the picture: a mouse
// button pressed natively, which starts a game on the title and does nothing
// elsewhere.
extern "C" EMSCRIPTEN_KEEPALIVE void web_click()
{
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    game_post_event(event);
}

// From the next frame on, each frame's held actions and state line go to the
// page, numbered from 0 (the page's tests compare a flight by touch with the
// same flight by keys).
extern "C" EMSCRIPTEN_KEEPALIVE void web_trace()
{
    TRACING = true;
}

// Called by the page when the tab is hidden, the window loses the focus or the
// page goes into the back/forward cache: the same event as a window that loses
// the input focus natively.
extern "C" EMSCRIPTEN_KEEPALIVE void web_hide()
{
    game_post_event(game_focus_lost_event());
}

// Called by the page when it is closed: a window closed natively.
extern "C" EMSCRIPTEN_KEEPALIVE void web_quit()
{
    game_post_event(game_quit_event());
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
    replay_format(own().recorded, text);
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
// A kept flight (`kept` non-zero) is shown from the launch of its own game,
// its run's earlier games advanced unseen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_play_flight(const char* name, const char* bytes, int size, int kept)
{
    static std::string error;
    Replay flight;
    if (!replay_parse(std::string(bytes, static_cast<size_t>(size)), name, flight, error))
        return error.c_str();
    error.clear();
    web_loop_stop();
    replay_record(nullptr);
    game_cleanup();
    // The proof gives where its own game starts, as flight_first_shown() would.
    size_t game_start = 0;
    prove(flight, PROOF, &game_start);
    if (!start_watch(flight, kept != 0 ? game_start : 0))
        return error.c_str();
    web_loop_start();
    return error.c_str();
}

// What the flight being watched proves (its proof line), or why it proves
// nothing; "" while none is watched.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_flight_proof()
{
    return PROOF.c_str();
}

// The proof line of the flight in `size` bytes of text, or the reader's
// message. The proof plays the flight on the game's own state, so the game
// that ran is then brought back to where it was by replaying its frames so far
// without drawing (the player's recording, or the watched flight up to its
// frame): the same state, as replays give, and nothing recorded twice.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_verify(const char* bytes, int size)
{
    static std::string line;
    Replay flight;
    if (!replay_parse(std::string(bytes, static_cast<size_t>(size)), "flight", flight, line))
        return line.c_str();
    if (!STOPPED) {
        replay_record(nullptr);
        game_cleanup();
    }
    prove(flight, line);
    if (STOPPED)
        return line.c_str();
    resume();
    return line.c_str();
}

// Called by the page when a watched flight is left for the player's own game
// (the link's flight gone from the address): the player's game comes back as
// it was when the flight took its place, or a new one from the title when it
// had ended. Nothing happens while no flight is watched.
extern "C" EMSCRIPTEN_KEEPALIVE void web_play_own()
{
    if (!FLIGHT.watching)
        return;
    web_loop_stop();
    game_cleanup();
    FLIGHT = OWN;
    // Whatever ended it is replayed too: it is asked again below.
    FLIGHT.stopped = false;
    PROOF.clear();
    STOPPED = false;
    PACER = Pacer();
    const size_t frames = replay_frame_count(FLIGHT.recorded);
    if (!resume())
        return;
    if (!game_running() || frames == 0) {
        game_cleanup();
        if (!start_own(FLIGHT.recorded.seed))
            return;
    }
    web_loop_start();
}

// The game's mode (GAME_IDLE ... GAME_OVER) after the last frame, and the
// score of the game under way, for the page's lines and for keeping a game
// that another flight is about to replace.
extern "C" EMSCRIPTEN_KEEPALIVE int web_mode()
{
    return STOPPED ? -1 : GAME_MODE;
}

extern "C" EMSCRIPTEN_KEEPALIVE int web_score()
{
    return FLIGHT.watching || STOPPED || !game_in_play() ? -1 : LANDER.score;
}

// The seed of the day's terrain, the same for every player on that day (UTC).
extern "C" EMSCRIPTEN_KEEPALIVE unsigned web_daily_seed(int year, int month, int day)
{
    return daily_seed(year, month, day);
}

// The day (YYYY-MM-DD, UTC) whose terrain `seed` is, or "" for a seed of no day.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_daily_day(unsigned seed)
{
    static char text[16];
    int year = 0, month = 0, day = 0;
    text[0] = '\0';
    if (daily_day_of_seed(seed, year, month, day))
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// Arguments from the page, already checked there: [--seed N] [--replay NAME].
int main(int argc, char** argv)
{
    bool seeded = false;
    unsigned seed = 0;
    std::string replay;
    // The sounds are made here rather than downloaded: a few milliseconds of
    // arithmetic in place of the page's largest file.
    std::string failed;
    mkdir("/data", 0755);
    if (!sounds_write("/data", failed)) {
        web_stopped(("The game could not make its sound " + failed + ".").c_str(), 1);
        return 0;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seed") == 0) {
            seeded = true;
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--replay") == 0) {
            replay = argv[i + 1];
        }
    }
    devices_web_listen();
    devices_web_read_pads();

    if (!replay.empty()) {
        std::string error;
        Replay flight;
        if (!replay_read("/replays/" + replay + ".replay", flight, error)) {
            web_stopped(("There is no replay named '" + replay + "'.").c_str(), 1);
            return 0;
        }
        if (seeded)
            flight.seed = seed;
        prove(flight, PROOF);
        if (!start_watch(flight, 0))
            return 0;
    } else if (!start_own(seeded ? seed : SDL_GetTicks())) {
        return 0;
    }
    sound_web_open();
    web_loop_start();
    return 0;
}
