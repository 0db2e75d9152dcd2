// The controls: the events of a frame (screenshot, pause, focus, start,
// fullscreen, quit), the held actions of the keys and pads, and the launch of
// a lander that a start or a touchdown brings.

#include "game.h"

#include "devices.h"

// A game in play or waiting stops where it is and later goes on from there;
// the channel keeps its place in the engine or explosion sound.
static void game_toggle_pause()
{
    if (GAME_MODE == GAME_PAUSE) {
        GAME_MODE = RESUME_MODE;
        if (!HEADLESS)
            Mix_Resume(GAME_SOUND_CHANNEL);
    } else if (GAME_MODE == GAME_PLAY || GAME_MODE == GAME_WAIT) {
        RESUME_MODE = GAME_MODE;
        GAME_MODE = GAME_PAUSE;
        if (!HEADLESS)
            Mix_Pause(GAME_SOUND_CHANNEL);
    }
}

void game_handle_event(const SDL_Event& event)
{
    const bool key_down = event.type == SDL_KEYDOWN;
    const bool focus_lost = input_is_focus_loss(event);
    if ((key_down && event.key.keysym.sym == SDLK_s) || devices_is_screenshot_press(event)) {
        replay_record_press('s');
        // A flight played back writes nothing: its presses of s only mark the
        // moment; the viewer's own s is taken apart from the flight.
        if (!PLAYBACK)
            game_make_screenshot();
    }
    if (key_down && event.key.keysym.sym == SDLK_p) {
        replay_record_press('P');
        game_toggle_pause();
    }
    // A player who switches windows is not flying, nor ready for the next
    // launch; gaining the focus back does not resume, P does. Every loss is
    // recorded: the replay decides by mode.
    if (focus_lost)
        replay_record_press('F');
    if (focus_lost && (GAME_MODE == GAME_PLAY || GAME_MODE == GAME_WAIT))
        game_toggle_pause();
    if (input_is_start_press(event))
        START_PRESSED = true;
    if (key_down && event.key.keysym.sym == SDLK_F11)
        game_toggle_fullscreen();
    if (key_down && event.key.keysym.sym == SDLK_RETURN)
        replay_record_press('Q');
    if (event.type == SDL_QUIT)
        replay_record_press('X');
    if (event.type == SDL_QUIT || (key_down && event.key.keysym.sym == SDLK_RETURN))
        RUNNING = false;
}

SDL_Event game_key_press_event(SDLKey key)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event game_focus_lost_event()
{
    SDL_Event event = {};
    event.type = SDL_ACTIVEEVENT;
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = 0;
    event.active.state = SDL_APPINPUTFOCUS;
    return event;
}

SDL_Event game_quit_event()
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    return event;
}

void game_post_event(SDL_Event event)
{
    SDL_PushEvent(&event);
}

void game_handle_input()
{
    // A replayed frame's keys alone steer it: no device does.
    const Uint8* keys = PLAYBACK ? replay_playback_keys() : SDL_GetKeyState(nullptr);
    InputActions held = input_keyboard_actions(keys);
    if (!PLAYBACK)
        input_merge(held, devices_held_actions());
    const int mode = GAME_MODE;
    // A click counts in its own frame only, and only on the title, where it is
    // exactly Left Ctrl held: so it is recorded, and replays, as that.
    if (START_PRESSED && mode == GAME_IDLE)
        held.start = true;
    START_PRESSED = false;
    replay_record_held(keys, held);

    if (held.quit)
        RUNNING = false;
    // The throttle too stays where it was, so that the game resumes exactly.
    if (mode == GAME_PAUSE)
        return;

    if (mode == GAME_PLAY) {
        if (held.turn_left)
            LANDER.angle_deg -= GAME.lander_rot_step;
        if (held.turn_right)
            LANDER.angle_deg += GAME.lander_rot_step;
        if (held.throttle)
            THROTTLE += GAME.lander_throttle_step;
        else
            THROTTLE -= GAME.lander_throttle_step;
        if (THROTTLE > 1.0f)
            THROTTLE = 1.0f;
        else if (THROTTLE < 0.0f)
            THROTTLE = 0.0f;
        // Exact on purpose: the physics clamps an empty tank to exactly 0.
        if (LANDER.fuel == 0.0f)
            THROTTLE = 0.0f;
    } else {
        THROTTLE = 0.0f;
    }

    // A held test, not a press: Left Ctrl still held at the title starts.
    if (mode == GAME_IDLE && held.start) {
        GAME_MODE = GAME_PLAY;
        game_launch_lander(true);
    }
}

void game_launch_lander(bool new_game)
{
    lander_init(LANDER, GAME.lander_launch_xpos, GAME.lander_launch_ypos, GAME.lander_size,
                Color::WHITE, Color::WHITE);
    LANDER.vel = vec_t(GAME.lander_launch_xspeed, GAME.lander_launch_yspeed);
    if (new_game) {
        LANDER.score = 0;
        LANDER.last_landing_score = 0;
        LANDER.fuel = GAME.lander_fuel_capacity;
    }
    level_generate_best_landing_areas(LEVEL, LANDER, 3);
    game_handle_zoom(true);

    // The lander starts at the top-left corner of the scroll box.
    const float z = SCREEN.zoom;
    const float H = static_cast<float>(GAME.screen_height);
    const float X = static_cast<float>(GAME.game_scroll_xtrigger);
    const float Y = static_cast<float>(GAME.game_scroll_ytrigger);
    SCREEN.yscroll = static_cast<int>(LANDER.pos.y - (H - Y / z));
    SCREEN.xscroll = static_cast<int>(X / z - LANDER.pos.x);
}
