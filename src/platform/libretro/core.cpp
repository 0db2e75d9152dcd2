// The libretro core: the game's ports over the SDL stand-in, one frame per
// retro_run. The picture, the samples and the pad pass through the front
// end's callbacks; kept flights go to its save directory as the desktop keeps
// them; save states are state.h's.

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "best.h"
#include "devices.h"
#include "draw.h"
#include "flight.h"
#include "game.h"
#include "kept.h"
#include "proof.h"
#include "retro_api.h"
#include "sdl12.h"
#include "share_link.h"
#include "sounds.h"
#include "state.h"

namespace {

retro_environment_t ENVIRONMENT = nullptr;
retro_video_refresh_t VIDEO = nullptr;
retro_audio_sample_batch_t AUDIO = nullptr;
retro_input_poll_t INPUT_POLL = nullptr;
retro_input_state_t INPUT = nullptr;
retro_log_printf_t LOG = nullptr;

const int WIDTH = 480;
const int HEIGHT = 272;
// The rate that the game opens its audio at, until it has.
const int AUDIO_RATE = 22050;
// Half way over on the stick turns or opens the throttle, as the D-pad does.
const int STICK_THRESHOLD = 0x4000;

std::vector<int16_t> SAMPLES;
// The flight given as content; none when the core plays.
bool CONTENT = false;
Replay CONTENT_FLIGHT;
std::string CONTENT_PATH;
// Where kept flights go, empty when the front end names no save directory.
std::string BEST_DIRECTORY;
BestProofs PROOFS;

int audio_rate()
{
    return sdl12_audio_rate() > 0 ? sdl12_audio_rate() : AUDIO_RATE;
}

void log_line(retro_log_level level, const std::string& text)
{
    if (LOG != nullptr)
        LOG(level, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "vostrel: %s\n", text.c_str());
}

void prove_kept(const std::string& path, BestProof& kept)
{
    FlightProof proof;
    kept.played = proof_of_file(path, proof, kept.failure);
    kept.score = proof.score;
}

// A fresh start of the content's flight, or of a game on a new seed; the
// proofs run the game's globals, so they come before it starts.
bool start()
{
    try {
        game_cleanup();
        if (CONTENT) {
            size_t first_shown = 0;
            if (!BEST_DIRECTORY.empty() && best_holds(BEST_DIRECTORY, CONTENT_PATH))
                first_shown = flight_first_shown(CONTENT_FLIGHT);
            flight_start_watch(FLIGHT, CONTENT_FLIGHT, first_shown, false);
        } else {
            best_prove(BEST_DIRECTORY, PROOFS, prove_kept);
            flight_start_play(FLIGHT, static_cast<unsigned>(std::time(nullptr)));
        }
    } catch (const std::exception& e) {
        log_line(RETRO_LOG_ERROR, e.what());
        return false;
    }
    return true;
}

bool pad(unsigned id)
{
    return INPUT(0, RETRO_DEVICE_JOYPAD, 0, id) != 0;
}

int stick(unsigned axis)
{
    return INPUT(0, RETRO_DEVICE_ANALOG, RETRO_ANALOG_LEFT, axis);
}

const retro_input_descriptor DESCRIPTORS[] = {
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_JOYPAD_LEFT, "Turn left"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_JOYPAD_RIGHT, "Turn right"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_JOYPAD_UP, "Throttle"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_JOYPAD_A, "Throttle / Start"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_JOYPAD_B, "Throttle"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_JOYPAD_START, "Start"},
    {0, RETRO_DEVICE_ANALOG, RETRO_ANALOG_LEFT, RETRO_ANALOG_X, "Turn"},
    {0, RETRO_DEVICE_ANALOG, RETRO_ANALOG_LEFT, RETRO_ANALOG_Y, "Throttle (up)"},
    {0, 0, 0, 0, nullptr},
};

}  // namespace

void devices_open() {}

void devices_close() {}

// The RetroPad of port 0: D-pad or left stick turn, and up opens the throttle;
// A and B hold it; Start or A starts from the title.
InputActions devices_held_actions()
{
    InputActions held;
    if (INPUT == nullptr)
        return held;
    const int x = stick(RETRO_ANALOG_X);
    held.turn_left = pad(RETRO_JOYPAD_LEFT) || x <= -STICK_THRESHOLD;
    held.turn_right = pad(RETRO_JOYPAD_RIGHT) || x >= STICK_THRESHOLD;
    held.throttle = pad(RETRO_JOYPAD_UP) || pad(RETRO_JOYPAD_A) || pad(RETRO_JOYPAD_B) ||
                    stick(RETRO_ANALOG_Y) <= -STICK_THRESHOLD;
    held.start = pad(RETRO_JOYPAD_START) || pad(RETRO_JOYPAD_A);
    return held;
}

// Screenshots belong to the front end.
bool devices_is_screenshot_press(const SDL_Event&)
{
    return false;
}

// The store of kept flights (kept.h): the best directory under the front
// end's save directory; a flight kept by this run is proved by having been played.
std::vector<BestRecord> kept_records()
{
    return best_records(best_list(BEST_DIRECTORY), PROOFS);
}

std::string kept_add(const Replay& flight, int score)
{
    // Run-ahead, rewind and netplay run a game's last frame again from a saved
    // state: the flight that it keeps is then kept already.
    std::string text;
    replay_format(flight, text);
    for (const BestFlight& kept : best_list(BEST_DIRECTORY)) {
        std::ifstream file(kept.path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (kept.score == score && bytes == text)
            return kept.path;
    }
    std::string path, error;
    if (!best_place(BEST_DIRECTORY, score, std::time(nullptr), path, error)) {
        log_line(RETRO_LOG_WARN, error);
        return std::string();
    }
    if (!replay_write(path, flight)) {
        log_line(RETRO_LOG_WARN, path + ": the flight could not be kept");
        return std::string();
    }
    best_remember(PROOFS, path, score);
    log_line(RETRO_LOG_INFO, "kept " + path);
    return path;
}

void kept_remove(const std::vector<std::string>& names)
{
    best_trim(names);
}

void retro_set_environment(retro_environment_t environment)
{
    ENVIRONMENT = environment;
    bool no_game = true;
    ENVIRONMENT(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
    retro_log_callback log = {nullptr};
    LOG = ENVIRONMENT(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
}

void retro_set_video_refresh(retro_video_refresh_t video)
{
    VIDEO = video;
}

// Every sample goes through the batch.
void retro_set_audio_sample(retro_audio_sample_t) {}

void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio)
{
    AUDIO = audio;
}

void retro_set_input_poll(retro_input_poll_t poll)
{
    INPUT_POLL = poll;
}

void retro_set_input_state(retro_input_state_t state)
{
    INPUT = state;
}

// The sounds are made in memory where the game looks for their files.
void retro_init()
{
    for (int i = 0; i < SOUNDS_COUNT; ++i)
        sdl12_file((std::string("data/") + sounds_name(i)).c_str(), sounds_wav(i));
}

void retro_deinit() {}

unsigned retro_api_version()
{
    return RETRO_API_VERSION;
}

void retro_get_system_info(retro_system_info* info)
{
    info->library_name = "Vostrel";
    info->library_version = VOSTREL_VERSION;
    info->valid_extensions = "replay";
    info->need_fullpath = false;
    info->block_extract = false;
}

void retro_get_system_av_info(retro_system_av_info* info)
{
    info->geometry = {WIDTH, HEIGHT, WIDTH, HEIGHT, static_cast<float>(WIDTH) / HEIGHT};
    info->timing = {GAME_FRAME_RATE, static_cast<double>(audio_rate())};
}

void retro_set_controller_port_device(unsigned, unsigned) {}

void retro_reset()
{
    start();
}

// One frame: the pad, the game's step and its picture, then the frame's
// samples; a flight that has ended shows its last picture in silence.
void retro_run()
{
    INPUT_POLL();
    if (flight_running(FLIGHT)) {
        if (flight_step(FLIGHT).frame >= 0)
            game_draw();
        if (!flight_running(FLIGHT))
            Mix_HaltChannel(-1);
    }
    VIDEO(DISPLAY->pixels, WIDTH, HEIGHT, DISPLAY->pitch);
    const int frames = audio_rate() / GAME_FRAME_RATE;
    SAMPLES.resize(2 * static_cast<size_t>(frames));
    sdl12_mix(SAMPLES.data(), frames);
    AUDIO(SAMPLES.data(), frames);
}

size_t retro_serialize_size()
{
    return state_size();
}

bool retro_serialize(void* data, size_t size)
{
    return state_save(data, size);
}

bool retro_unserialize(const void* data, size_t size)
{
    std::string error;
    if (state_load(data, size, error))
        return true;
    log_line(RETRO_LOG_WARN, "the save state is refused: " + error);
    return false;
}

void retro_cheat_reset() {}

void retro_cheat_set(unsigned, bool, const char*) {}

bool retro_load_game(const retro_game_info* game)
{
    unsigned format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!ENVIRONMENT(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        log_line(RETRO_LOG_ERROR, "the front end shows no XRGB8888 picture");
        return false;
    }
    ENVIRONMENT(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(DESCRIPTORS));
    uint64_t quirks = RETRO_SERIALIZATION_QUIRK_PLATFORM_DEPENDENT;
    ENVIRONMENT(RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS, &quirks);
    const char* save = nullptr;
    BEST_DIRECTORY.clear();
    if (ENVIRONMENT(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &save) && save != nullptr && *save != '\0')
        BEST_DIRECTORY = std::string(save) + "/vostrel/best";
    CONTENT = game != nullptr && (game->data != nullptr || game->path != nullptr);
    if (CONTENT) {
        CONTENT_PATH = game->path != nullptr ? game->path : "content";
        std::string error;
        std::string text(static_cast<const char*>(game->data), game->data != nullptr ? game->size : 0);
        std::string linked;
        // A shared link's text holds its flight; no flight's file holds '#'.
        const bool read = game->data == nullptr ? replay_read(CONTENT_PATH, CONTENT_FLIGHT, error)
                          : text.find("#flight=") != std::string::npos
                              ? share_link_decode(text, linked, error) && replay_parse(linked, "link", CONTENT_FLIGHT, error)
                              : replay_parse(text, CONTENT_PATH, CONTENT_FLIGHT, error);
        if (!read) {
            log_line(RETRO_LOG_ERROR, error);
            return false;
        }
    }
    return start();
}

bool retro_load_game_special(unsigned, const retro_game_info*, size_t)
{
    return false;
}

void retro_unload_game()
{
    game_cleanup();
    FLIGHT = Flight();
    CONTENT = false;
    CONTENT_FLIGHT = Replay();
}

unsigned retro_get_region()
{
    return 0;
}

void* retro_get_memory_data(unsigned)
{
    return nullptr;
}

size_t retro_get_memory_size(unsigned)
{
    return 0;
}
