// The game shell: owns every global of the running game, starts and stops the
// libraries, runs the frame loop with its modes, and holds the controls, the
// camera, the heads-up texts, the sound and the screenshots.

#include "game.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "daily.h"
#include "devices.h"
#include "flight.h"
#include "video.h"

bool RUNNING = true;
Level LEVEL;
Lander LANDER;
float THROTTLE = 0.0f;
float LAST_THROTTLE = 0.0f;
FPSmanager FPS_MANAGER;
Mix_Chunk* ENGINE_SOUND = nullptr;
Mix_Chunk* EXPLODE_SOUND = nullptr;
int GAME_MODE = GAME_IDLE;
int RESUME_MODE = GAME_PLAY;
bool START_PRESSED = false;
int WAIT_ELAPSED_FRAMES = 0;
bool ZOOM_FIRST_TIME_FLAG = false;
float LAST_ZOOM_OUT_X = 0.0f;
float LAST_ZOOM_OUT_Y = 0.0f;
int COLLISION = LEVEL_IN_FLIGHT;
ScreenInfo SCREEN;
Game GAME;
Random RANDOM;
Replay* RECORDING = nullptr;
ReplayFrame PLAYBACK_FRAME;
bool PLAYBACK = false;
Flight FLIGHT;

namespace {

// The video mode and the audio device; GAME records the same numbers.
const int VIDEO_WIDTH = 480;
const int VIDEO_HEIGHT = 272;
const int VIDEO_BPP = 32;
const int AUDIO_RATE = 22050;
const int AUDIO_FORMAT = AUDIO_S16LSB;
const int AUDIO_CHANNELS = 2;
const int AUDIO_BUFFERS = 512;

const char* const ENGINE_SOUND_FILE = "data/lander_engine.wav";
const char* const EXPLODE_SOUND_FILE = "data/lander_explode.wav";

const float ZOOMED_OUT = 0.35f;
const float ZOOMED_IN = 1.0f;
const float ZOOM_IN_ALTITUDE = 180.0f;
const float ZOOM_OUT_ALTITUDE = 300.0f;

// Numbered alternatives of a screenshot name taken in the same second.
const int SCREENSHOT_MAX_ATTEMPTS = 24;

// Started without devices (game_initialize_headless): no mixer call is made.
bool HEADLESS = false;

Mix_Chunk* load_sound(const char* name)
{
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(name, "rb"), 1);
    if (chunk == nullptr) {
        std::ostringstream message;
        message << "Mix_LoadWAV fails: " << SDL_GetError() << ". "
                << "requested sound name '" << name << "'";
        throw std::runtime_error(message.str());
    }
    return chunk;
}

bool is_zero(float value)
{
    return equal(value, 0.0f);
}

enum ScreenshotResult { SCREENSHOT_WRITTEN, SCREENSHOT_NAME_TAKEN, SCREENSHOT_FAILED };

// Writes the screen into a file created exclusively at name. A file that
// cannot be written completely is removed again; `reason` then says why.
ScreenshotResult write_screenshot(const std::string& name, std::string& reason)
{
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return SCREENSHOT_NAME_TAKEN;
        reason = std::strerror(errno);
        return SCREENSHOT_FAILED;
    }
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        close(fd);
        unlink(name.c_str());
        return SCREENSHOT_FAILED;
    }
    // The stream's own write errors say more than SDL's text, so errno wins.
    errno = 0;
    SDL_RWops* stream = SDL_RWFromFP(file, 0);
    if (stream == nullptr || SDL_SaveBMP_RW(DISPLAY, stream, 1) != 0)
        reason = errno != 0 ? std::strerror(errno) : SDL_GetError();
    if (reason.empty() && (std::fflush(file) != 0 || std::ferror(file)))
        reason = std::strerror(errno != 0 ? errno : EIO);
    if (std::fclose(file) != 0 && reason.empty())
        reason = std::strerror(errno);
    if (reason.empty())
        return SCREENSHOT_WRITTEN;
    unlink(name.c_str());
    return SCREENSHOT_FAILED;
}

std::runtime_error video_mode_error()
{
    std::ostringstream message;
    message << "SDL_SetVideoMode fails: " << SDL_GetError() << ". "
            << "Requested configuration width=" << VIDEO_WIDTH << " "
            << "height=" << VIDEO_HEIGHT << " "
            << "bpp=" << VIDEO_BPP;
    return std::runtime_error(message.str());
}

// The version in the caption is the project's.
constexpr bool caption_has_version(const char* caption, const char* version)
{
    const char* prefix = "Vostrel v ";
    for (; *prefix != 0; ++prefix, ++caption) {
        if (*caption != *prefix)
            return false;
    }
    for (; *version != 0; ++version, ++caption) {
        if (*caption != *version)
            return false;
    }
    return *caption == 0;
}
static_assert(caption_has_version(GAME_CAPTION, VOSTREL_VERSION), "the caption names another version");

// No sound device is no reason to refuse the game: the audio restarts on SDL's
// dummy driver, which plays into nothing, so that every mixer call and both
// sounds stay as they are. One line tells the player why it is silent.
void audio_restart_silent()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
}

void draw_message(const std::string& text)
{
    const vec_t centre(static_cast<float>(GAME.screen_width / 2),
                       static_cast<float>(GAME.screen_height / 2));
    draw_text(text, centre, Color::RED, DRAW_ON_SCREEN, DRAW_CENTRED, DRAW_CENTRED);
}

}  // namespace

void game_reset()
{
    RUNNING = true;
    LEVEL = Level();
    LANDER = Lander();
    THROTTLE = 0.0f;
    LAST_THROTTLE = 0.0f;
    GAME_MODE = GAME_IDLE;
    RESUME_MODE = GAME_PLAY;
    START_PRESSED = false;
    WAIT_ELAPSED_FRAMES = 0;
    ZOOM_FIRST_TIME_FLAG = false;
    LAST_ZOOM_OUT_X = 0.0f;
    LAST_ZOOM_OUT_Y = 0.0f;
    COLLISION = LEVEL_IN_FLIGHT;
    SCREEN = ScreenInfo();
    GAME = Game();
    RECORDING = nullptr;
    PLAYBACK_FRAME = ReplayFrame();
    PLAYBACK = false;
    HEADLESS = false;
}

void game_set_defaults()
{
    GAME.screen_width = 480;
    GAME.screen_height = 272;
    GAME.fps = GAME_FRAME_RATE;

    GAME.level_map_width = 1440;
    GAME.level_map_height = 272;
    GAME.level_max_stars = 50;

    GAME.level_allowed_landing_roll = 5;
    GAME.level_allowed_soft_landing_xspeed = 15;
    GAME.level_allowed_soft_landing_yspeed = 15;
    GAME.level_allowed_hard_landing_xspeed = 25;
    GAME.level_allowed_hard_landing_yspeed = 25;
    GAME.level_minimum_intersection_with_landing_area = 85;
    GAME.level_landing_size_factor = 4.0f;

    GAME.level_gravity = -9.8f;
    GAME.lander_air_friction = 0.01f;
    GAME.lander_engine_power = 3.0f * GAME.level_gravity;

    GAME.lander_module_explode_xspeed = -1.0f;
    GAME.lander_module_explode_yspeed = 1.0f;
    GAME.lander_base_explode_xspeed = 1.0f;
    GAME.lander_base_explode_yspeed = 1.0f;
    GAME.lander_left_leg_explode_xspeed = -1.0f;
    GAME.lander_left_leg_explode_yspeed = 0.5f;
    GAME.lander_right_leg_explode_xspeed = 1.0f;
    GAME.lander_right_leg_explode_yspeed = 0.5f;
    GAME.lander_nozzle_explode_xspeed = -0.2f;
    GAME.lander_nozzle_explode_yspeed = 1.0f;

    GAME.lander_rot_step = 10.0f;
    GAME.lander_throttle_step = 0.2f;
    GAME.lander_fuel_speed = 10.0f;
    GAME.lander_fuel_capacity = 1000.0f;
    GAME.lander_launch_xpos = 110.0f;
    GAME.lander_launch_ypos = 1000.0f;
    GAME.lander_launch_xspeed = 90.0f;
    GAME.lander_launch_yspeed = 0.0f;
    GAME.lander_launch_angle = 90.0f;
    GAME.lander_size = 4.0f;

    GAME.game_scroll_ytrigger = 100;
    GAME.game_scroll_xtrigger = 70;
    GAME.game_show_debug_objects = 0;
    GAME.game_speed_limit = 400;

    GAME.level_builder_max_height = 800.0f;
    GAME.level_builder_min_height = 20.0f;

    // Prime to the map's 1440 and near 1440 / 1.618: a year's days lie spread
    // evenly along the terrain, days in a row far apart, and a place comes back
    // only after 1440 days.
    GAME.daily_launch_step = 889;
}

void game_initialize()
{
    // Ticks before SDL_Init: the seed only has to differ from run to run.
    game_initialize_with_seed(SDL_GetTicks());
}

void game_initialize_with_seed(unsigned seed)
{
    // Heard again after a headless proof, even without game_reset().
    HEADLESS = false;
    std::string audio_failure;

    // The audio apart from the rest, so that only its failure is played
    // around: a failed SDL_Init cannot be retried on sdl12-compat.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::ostringstream message;
        message << "SDL_Init fails: " << SDL_GetError();
        throw std::runtime_error(message.str());
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        std::ostringstream message;
        message << "SDL_Init fails: " << SDL_GetError();
        audio_failure = message.str();
        audio_restart_silent();
    }

    SDL_ShowCursor(SDL_DISABLE);

    DISPLAY = video_open(VIDEO_WIDTH, VIDEO_HEIGHT, VIDEO_BPP);
    if (DISPLAY == nullptr)
        throw video_mode_error();

    SDL_WM_SetCaption(GAME_CAPTION, nullptr);

    if (Mix_OpenAudio(AUDIO_RATE, AUDIO_FORMAT, AUDIO_CHANNELS, AUDIO_BUFFERS) != 0) {
        std::ostringstream message;
        message << "Mix_OpenAudio fails: " << SDL_GetError() << ". Requested configuration: "
                << "rate=" << AUDIO_RATE << " format=" << AUDIO_FORMAT
                << " channels=" << AUDIO_CHANNELS << " buffers=" << AUDIO_BUFFERS;
        if (!audio_failure.empty())
            throw std::runtime_error(message.str());
        audio_failure = message.str();
        audio_restart_silent();
        if (Mix_OpenAudio(AUDIO_RATE, AUDIO_FORMAT, AUDIO_CHANNELS, AUDIO_BUFFERS) != 0)
            throw std::runtime_error(message.str());
    }
    if (!audio_failure.empty())
        std::fprintf(stderr, "vostrel: playing without sound: %s\n", audio_failure.c_str());

    // No gamepad, or one that fails to open, is not an error.
    devices_open();

    ENGINE_SOUND = load_sound(ENGINE_SOUND_FILE);
    EXPLODE_SOUND = load_sound(EXPLODE_SOUND_FILE);

    SDL_initFramerate(&FPS_MANAGER);
    SDL_setFramerate(&FPS_MANAGER, GAME_FRAME_RATE);

    game_start(seed);
}

void game_initialize_headless(unsigned seed)
{
    HEADLESS = true;
    game_start(seed);
}

void game_start(unsigned seed)
{
    random_seed(RANDOM, seed);
    game_set_defaults();
    // A day's game launches every lander from the day's place; any other seed
    // from the default one.
    GAME.lander_launch_xpos = daily_launch_x(seed);

    // The launch comes first: building the level reads the lander's size and
    // position. Its pad choice finds no segments yet, hence the second one.
    game_launch_lander(true);
    level_init(LEVEL, LANDER, Color::WHITE);
    level_generate_best_landing_areas(LEVEL, LANDER, 3);
}

void game_cleanup()
{
    // Chunks are freed while the audio device is still open.
    if (ENGINE_SOUND != nullptr) {
        Mix_FreeChunk(ENGINE_SOUND);
        ENGINE_SOUND = nullptr;
    }
    if (EXPLODE_SOUND != nullptr) {
        Mix_FreeChunk(EXPLODE_SOUND);
        EXPLODE_SOUND = nullptr;
    }
    devices_close();
    Mix_CloseAudio();
    video_close();
    DISPLAY = nullptr;
    SDL_Quit();
}

static void game_update_mode()
{
    switch (GAME_MODE) {
    case GAME_IDLE:
    case GAME_PLAY:
        lander_update_physics(LANDER, THROTTLE, GAME_PHYSICS_STEP);
        lander_update_points(LANDER, THROTTLE);
        COLLISION = level_check_collisions(LEVEL, LANDER);
        game_handle_zoom(false);
        game_handle_scrolling();
        if (COLLISION != LEVEL_IN_FLIGHT) {
            // The attract flight relaunches at once and never waits.
            if (GAME_MODE == GAME_IDLE) {
                game_launch_lander(false);
                COLLISION = LEVEL_IN_FLIGHT;
            } else {
                GAME_MODE = GAME_WAIT;
            }
        }
        break;
    case GAME_WAIT:
        if (WAIT_ELAPSED_FRAMES == 0 && COLLISION == LEVEL_CRASHED) {
            lander_explode(LANDER);
            ZOOM_FIRST_TIME_FLAG = false;
        }
        // No physics: a landed lander stays where it touched down.
        lander_update_points(LANDER, 0.0f);
        if (++WAIT_ELAPSED_FRAMES == GAME_WAIT_FRAMES) {
            if (LANDER.fuel > 0.0f) {
                GAME_MODE = GAME_PLAY;
                game_launch_lander(false);
            } else {
                GAME_MODE = GAME_OVER;
            }
            WAIT_ELAPSED_FRAMES = 0;
        }
        break;
    case GAME_OVER:
        if (++WAIT_ELAPSED_FRAMES == GAME_WAIT_FRAMES) {
            game_launch_lander(true);
            GAME_MODE = GAME_IDLE;
            WAIT_ELAPSED_FRAMES = 0;
        }
        break;
    default:
        break;
    }
}

static void game_draw_debug_lines()
{
    const int W = GAME.screen_width;
    const int H = GAME.screen_height;
    const int X = GAME.game_scroll_xtrigger;
    const int Y = GAME.game_scroll_ytrigger;
    auto line = [](int x0, int y0, int x1, int y1) {
        draw_line(vec_t(static_cast<float>(x0), static_cast<float>(y0)),
                  vec_t(static_cast<float>(x1), static_cast<float>(y1)), Color::GREEN, DRAW_SHARP, DRAW_ON_SCREEN);
    };
    line(0, Y, W, Y);
    line(X, 0, X, H);
    line(0, H - Y, W, H - Y);
    line(W - X, 0, W - X, H);
}

void game_frame()
{
    game_advance();
    game_draw();
}

void game_advance()
{
    replay_record_frame();
    // A replayed frame leaves the devices' events queued for the viewer.
    if (PLAYBACK) {
        replay_playback_events();
    } else {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            game_handle_event(event);
    }
    game_handle_input();
    game_sound_update();
    game_update_mode();
    // Drawing the level moves its search cache, and a later frame reads it:
    // left as the drawing leaves it, drawn or not.
    level_settle_cache(LEVEL);
    PLAYBACK = false;
}

void game_draw()
{
    SDL_FillRect(DISPLAY, nullptr, SDL_MapRGB(DISPLAY->format, 0, 0, 0));
    if (GAME.game_show_debug_objects != 0)
        game_draw_debug_lines();
    game_draw_texts();
    level_draw(LEVEL, DRAW_ANTIALIASED);
    if (GAME_MODE != GAME_OVER)
        lander_draw(LANDER, DRAW_ANTIALIASED);
    video_present();
}

bool game_running()
{
    return RUNNING;
}

void game_quit()
{
    RUNNING = false;
}

bool game_in_play()
{
    return GAME_MODE == GAME_PLAY || GAME_MODE == GAME_WAIT || GAME_MODE == GAME_PAUSE;
}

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

void game_show_paused()
{
    // In the top right corner, where none of the game's texts go: the flight's
    // own CRASHED or PAUSED in the middle stays readable under the viewer's.
    static const std::string text = "PAUSED";
    const float margin = 10.0f;
    const vec_t corner(static_cast<float>(GAME.screen_width) - margin - static_cast<float>(text.size() * FONT_SIZE_X),
                       margin);
    draw_text(text, corner, Color::RED, DRAW_ON_SCREEN, DRAW_FROM_CORNER, DRAW_FROM_CORNER);
    video_present();
}

void game_toggle_fullscreen()
{
    if (!video_toggle_fullscreen(DISPLAY))
        throw video_mode_error();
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

void game_handle_zoom(bool force_zoom_out)
{
    if (force_zoom_out) {
        SCREEN.zoom = ZOOMED_OUT;
        return;
    }

    const int W = GAME.screen_width;
    const int H = GAME.screen_height;
    const float alt = LANDER.altitude;

    if (alt >= ZOOM_OUT_ALTITUDE && equal(SCREEN.zoom, ZOOMED_IN) && ZOOM_FIRST_TIME_FLAG) {
        SCREEN.zoom = ZOOMED_OUT;
        const float left_trigger_screen = static_cast<float>(W / 2);
        const float bottom_trigger_screen = static_cast<float>(H - GAME.game_scroll_ytrigger);
        const float left_trigger_units = left_trigger_screen / ZOOMED_OUT;
        const float bottom_trigger_units = static_cast<float>(H) - bottom_trigger_screen / ZOOMED_OUT;
        // Back to the view left at zoom-in; else the terrain under the lander
        // goes on the bottom trigger line and the lander to the middle.
        SCREEN.yscroll = !equal(LAST_ZOOM_OUT_Y, 0.0f)
                             ? static_cast<int>(LAST_ZOOM_OUT_Y)
                             : static_cast<int>((LANDER.pos.y - alt) - bottom_trigger_units);
        SCREEN.xscroll = !equal(LAST_ZOOM_OUT_X, 0.0f)
                             ? static_cast<int>(LAST_ZOOM_OUT_X)
                             : static_cast<int>(left_trigger_units - LANDER.pos.x);
    } else if (alt < ZOOM_IN_ALTITUDE && equal(SCREEN.zoom, ZOOMED_OUT)) {
        LAST_ZOOM_OUT_X = static_cast<float>(SCREEN.xscroll);
        LAST_ZOOM_OUT_Y = static_cast<float>(SCREEN.yscroll);
        SCREEN.zoom = ZOOMED_IN;
        ZOOM_FIRST_TIME_FLAG = true;
        // At scale 1 units equal pixels: the lander goes to the middle.
        const float left_trigger_units = static_cast<float>(W / 2);
        const float bottom_trigger_units = static_cast<float>(H) - static_cast<float>(H - H / 2);
        SCREEN.yscroll = static_cast<int>(LANDER.pos.y - bottom_trigger_units);
        SCREEN.xscroll = static_cast<int>(left_trigger_units - LANDER.pos.x);
    }
}

void game_handle_scrolling()
{
    // The camera does not follow the pieces of an exploded lander.
    if (LANDER.explode)
        return;

    const int W = GAME.screen_width;
    const int H = GAME.screen_height;
    const float zoom = SCREEN.zoom;
    const float right_trigger_screen = static_cast<float>(W - GAME.game_scroll_xtrigger);
    const float left_trigger_screen = static_cast<float>(GAME.game_scroll_xtrigger);
    const float top_trigger_screen = static_cast<float>(GAME.game_scroll_ytrigger);
    const float bottom_trigger_screen = static_cast<float>(H - GAME.game_scroll_ytrigger);
    const float right_trigger_units = right_trigger_screen / zoom;
    const float left_trigger_units = left_trigger_screen / zoom;
    const float top_trigger_units = static_cast<float>(H) - top_trigger_screen / zoom;
    const float bottom_trigger_units = static_cast<float>(H) - bottom_trigger_screen / zoom;

    // Both taken before any offset moves in this call.
    const float x = level_map_to_screen_x(LANDER.pos.x);
    const float y = level_map_to_screen_y(LANDER.pos.y);

    if (top_trigger_screen > y && LANDER.vel.y > 0)
        SCREEN.yscroll = static_cast<int>(LANDER.pos.y - top_trigger_units);
    if (bottom_trigger_screen < y && LANDER.vel.y < 0)
        SCREEN.yscroll = static_cast<int>(LANDER.pos.y - bottom_trigger_units);
    if (right_trigger_screen < x && LANDER.vel.x > 0)
        SCREEN.xscroll = static_cast<int>(right_trigger_units - LANDER.pos.x);
    if (left_trigger_screen > x && LANDER.vel.x < 0)
        SCREEN.xscroll = static_cast<int>(left_trigger_units - LANDER.pos.x);
}

void game_format_status_line(std::string& line, const char* label, int value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%-10s%5d", label, value);
    line.assign(buffer);
}

void game_draw_texts()
{
    // Reused from frame to frame so that drawing the texts allocates nothing.
    static std::string text;
    char buffer[64];

    switch (GAME_MODE) {
    case GAME_IDLE:
        text.assign("CLICK TO START");
        draw_message(text);
        return;
    case GAME_OVER:
        std::snprintf(buffer, sizeof buffer, "GAME OVER, total score %d", LANDER.score);
        text.assign(buffer);
        draw_message(text);
        return;
    case GAME_PLAY:
    case GAME_WAIT:
    case GAME_PAUSE:
        break;
    default:
        return;
    }

    const struct {
        const char* label;
        int value;
    } lines[] = {
        {"SCORE", LANDER.score},
        {"ALTITUDE", static_cast<int>(LANDER.altitude)},
        {"H-SPEED", static_cast<int>(LANDER.vel.x)},
        {"V-SPEED", static_cast<int>(LANDER.vel.y)},
        {"FUEL", static_cast<int>(LANDER.fuel)},
    };
    float y = 10.0f;
    for (const auto& line : lines) {
        game_format_status_line(text, line.label, line.value);
        draw_text(text, vec_t(10.0f, y), Color::RED, DRAW_ON_SCREEN, DRAW_FROM_CORNER, DRAW_FROM_CORNER);
        y += 10.0f;
    }

    // In place of a wait's outcome: the rest of the picture is the last frame's.
    if (GAME_MODE == GAME_PAUSE) {
        text.assign("PAUSED");
        draw_message(text);
        return;
    }
    if (GAME_MODE != GAME_WAIT)
        return;
    switch (COLLISION) {
    case LEVEL_CRASHED:
        text.assign("CRASHED");
        break;
    case LEVEL_LANDED:
        std::snprintf(buffer, sizeof buffer, "LANDED, score = %d", LANDER.last_landing_score);
        text.assign(buffer);
        break;
    case LEVEL_LANDED_HARD:
        std::snprintf(buffer, sizeof buffer, "LANDED HARD, score = %d", LANDER.last_landing_score);
        text.assign(buffer);
        break;
    default:
        return;
    }
    draw_message(text);
}

void game_sound_update()
{
    // The sound changes nothing that a later frame reads.
    if (HEADLESS)
        return;
    const int channel = GAME_SOUND_CHANNEL;
    if (GAME_MODE == GAME_PLAY) {
        if (!is_zero(THROTTLE) && !Mix_Playing(channel) && !Mix_FadingChannel(channel))
            Mix_PlayChannelTimed(channel, ENGINE_SOUND, -1, -1);
        // Fades once, in the frame the throttle closes; a fade in progress is
        // left alone, so reopening waits until it has ended.
        if (is_zero(THROTTLE) && !equal(THROTTLE, LAST_THROTTLE) && !Mix_FadingChannel(channel))
            Mix_FadeOutChannel(channel, GAME_SOUND_FADE_MS);
        LAST_THROTTLE = THROTTLE;
    } else if (GAME_MODE == GAME_WAIT) {
        if (COLLISION == LEVEL_CRASHED) {
            if (WAIT_ELAPSED_FRAMES == 0) {
                Mix_HaltChannel(channel);
                Mix_PlayChannelTimed(channel, EXPLODE_SOUND, 0, -1);
            }
        } else if (COLLISION == LEVEL_LANDED || COLLISION == LEVEL_LANDED_HARD) {
            if (Mix_Playing(channel) && !Mix_FadingChannel(channel))
                Mix_FadeOutChannel(channel, GAME_SOUND_FADE_MS);
        }
    }
}

void game_make_screenshot()
{
    if (DISPLAY == nullptr)
        return;

    std::string stamp;
    util_current_time_to_string(stamp);

    // Every candidate of this second: the plain stamp, then _0 to _23. A name is
    // taken when anything exists there, and the file is created exclusively so
    // that nothing is ever written over or through a link.
    for (int attempt = -1; attempt < SCREENSHOT_MAX_ATTEMPTS; ++attempt) {
        std::string name = stamp;
        if (attempt >= 0)
            name += "_" + std::to_string(attempt);
        name += ".bmp";
        if (util_check_filename(name))
            continue;
        std::string reason;
        const ScreenshotResult result = write_screenshot(name, reason);
        if (result == SCREENSHOT_WRITTEN)
            return;
        // Losing one picture is better than losing the player's flight; the
        // next name would fail the same way.
        if (result == SCREENSHOT_FAILED) {
            std::fprintf(stderr, "Screenshot %s not saved: %s\n", name.c_str(), reason.c_str());
            return;
        }
    }
    std::fprintf(stderr, "game_make_screenshot could not generate filename\n");
}
