// The game shell: owns every global of the running game, starts and stops the
// libraries, and runs the frame with its modes. The controls, the camera, the
// heads-up texts, the sound and the screenshots have files of their own
// (game_*.cpp).

#include "game.h"

#include <cstdio>
#include <cstdlib>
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
bool HEADLESS = false;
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

void game_toggle_fullscreen()
{
    if (!video_toggle_fullscreen(DISPLAY))
        throw video_mode_error();
}

