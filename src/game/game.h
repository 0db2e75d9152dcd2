#pragma once
// The game shell: start-up and shutdown, the 30 fps frame loop with its game
// modes, controls and launch, camera, heads-up texts, sound and screenshots.
// It owns every global of the running game.

#include <SDL/SDL.h>
#include <SDL/SDL_framerate.h>
#include <SDL/SDL_mixer.h>

#include <string>

#include "input.h"
#include "lander.h"
#include "level.h"
#include "misc.h"
#include "replay.h"

enum {
    GAME_IDLE = 0,   // title prompt over an unpowered attract flight
    GAME_PLAY = 1,   // the player flies
    GAME_WAIT = 2,   // after a touchdown: outcome shown, next lander follows
    GAME_PAUSE = 3,  // play or wait stopped by P or lost focus; RESUME_MODE follows
    GAME_OVER = 4,   // total score shown, then back to the title
};

// Frames that GAME_WAIT and GAME_OVER last (3.5 s).
constexpr int GAME_WAIT_FRAMES = 105;
// The physics step, whatever time a frame really takes.
constexpr float GAME_PHYSICS_STEP = 1.0f / GAME_FRAME_RATE;

// The window's caption, whose version the build checks against the project's.
#define GAME_CAPTION "Vostrel v 0.6.0"
// Mixer channel shared by the engine and the explosion.
constexpr int GAME_SOUND_CHANNEL = 1;
constexpr int GAME_SOUND_FADE_MS = 666;

extern bool RUNNING;
extern Level LEVEL;
extern Lander LANDER;
extern float THROTTLE;
extern float LAST_THROTTLE;
extern FPSmanager FPS_MANAGER;
extern Mix_Chunk* ENGINE_SOUND;
extern Mix_Chunk* EXPLODE_SOUND;
extern int GAME_MODE;
extern int RESUME_MODE;
// A click or tap seen among this frame's events, for the frame's input.
extern bool START_PRESSED;
extern int WAIT_ELAPSED_FRAMES;
extern bool ZOOM_FIRST_TIME_FLAG;
extern float LAST_ZOOM_OUT_X;
extern float LAST_ZOOM_OUT_Y;
// The replay frame that steers the next game_frame() in place of the devices,
// while PLAYBACK is set; game_frame() clears it.
extern ReplayFrame PLAYBACK_FRAME;
extern bool PLAYBACK;
// Started without devices (game_initialize_headless()): no mixer call is made.
extern bool HEADLESS;

// Puts every global of the game back to its value at program start, for a game
// started again in the same process (a replay). Releases nothing.
void game_reset();

// Fills GAME with the defaults of every setting.
void game_set_defaults();

// Start-up: SDL, video mode, mixer, every gamepad, sounds, frame pacing, settings,
// first lander, level and pads. Throws std::runtime_error naming the failing
// call; releases nothing itself.
void game_initialize();

// The same with a given seed of the random generator (stars, pads, flame), so
// that a recorded flight can be replayed exactly.
void game_initialize_with_seed(unsigned seed);

// Start-up without any device, for a flight that is only advanced, never
// drawn or heard (a proof): no SDL, window, audio, pads or sound files, so it
// needs no working directory; the game's part as game_start() does it. The
// state after every advance is the same as after a full start-up.
void game_initialize_headless(unsigned seed);

// The game's part of start-up, once the libraries are ready: the random
// generator seeded, the settings, the first lander, the level and its pads.
void game_start(unsigned seed);

// Releases whatever start-up acquired, in a fixed order; safe after a partial
// start-up and when called twice.
void game_cleanup();

// Runs FLIGHT (flight.h) at 30 fps, drawing every frame it runs, until it
// stops.
void game_main_loop();

// One whole frame without the frame-rate delay: game_advance(), then
// game_draw().
void game_frame();

// The frame's advance, everything but the picture: events, input, sound and
// the mode update. Its events and held keys come from the devices, or from the
// replay frame of PLAYBACK; a flight being recorded gets its line. Whatever
// only needs the state (a replay checked headless, a catch-up) runs this alone.
void game_advance();

// The frame's picture from the state that game_advance() left: clear, debug
// lines, texts, level, lander, then shown. Changes nothing that a later
// advance reads.
void game_draw();

// Whether the game goes on: false once it has been quit.
bool game_running();

// Quits before the next frame, as Return does; a single store, so that a
// signal handler may call it.
void game_quit();

// Whether a player's game is under way (a lander flies, waits or is paused),
// as opposed to the title's attract flight or the final score.
bool game_in_play();

// Screenshot on `s` or a gamepad's screenshot button; P pauses or resumes play
// and wait; losing the input focus pauses play and wait; a mouse button press
// (a tap) counts as a start in this frame's input; fullscreen on and off on F11;
// quit on Return or window close. Everything else is ignored. A flight being
// recorded gets each of these but F11 as its press letter, and every lost
// focus. Throws when F11 leaves no video mode.
void game_handle_event(const SDL_Event& event);

// The last picture again with PAUSED in its top right corner, where none of
// the game's own texts go, for a playback held by its viewer; the next frame
// draws over all of it.
void game_show_paused();

// Fullscreen on and off; throws when that leaves no video mode.
void game_toggle_fullscreen();

// The events of a key press, of a window that loses the input focus and of one
// that is closed, for front ends that learn of these otherwise and for replays;
// game_post_event() queues one for the next frame.
SDL_Event game_key_press_event(SDLKey key);
SDL_Event game_focus_lost_event();
SDL_Event game_quit_event();
void game_post_event(SDL_Event event);

// Held actions of the keyboard and every gamepad (of the replay frame alone
// under PLAYBACK), once per frame: turning and throttle in play, start from the
// title (also by this frame's click), a gamepad's quit combination in every
// mode. Nothing else acts while paused. A flight being recorded gets them as
// letters.
void game_handle_input();

// A fresh lander at the launch point with new pads and the zoomed-out camera
// placed on it; a new game also resets fuel and scores.
void game_launch_lander(bool new_game);

// Zooms in below 180 units of altitude and out again at 300; forced: only sets
// the zoomed-out scale.
void game_handle_zoom(bool force_zoom_out);

// Moves the camera when the lander crosses a trigger line moving outwards.
void game_handle_scrolling();

// A status line: the label left-aligned in 10 characters, the value
// right-aligned in 5, never cut.
void game_format_status_line(std::string& line, const char* label, int value);

// The texts of the current mode, in red, in screen pixels.
void game_draw_texts();

// Engine and explosion on channel 1, by mode, throttle and touchdown.
void game_sound_update();

// Saves the screen as a BMP named after the local time in the working
// directory; a name that is taken gets a number, _0 to _23. A picture that
// cannot be saved is dropped with one line on stderr naming the file and why.
void game_make_screenshot();
