/*
 * Sets out the binary contract between a front end and the core it loads at run time. The front
 * end hands over its callbacks through the retro_set_ functions, the environment one before
 * retro_init and the others before the first retro_run. Once retro_load_game has succeeded, each
 * retro_run advances one frame, and the core uses the callbacks to poll input and hand back
 * picture and sound. The two sides are built separately and share these records as plain memory,
 * so field order, types, enumerator values and signatures must stay as the API has them.
 */
#pragma once
// The part of the libretro API (version 1) that this core uses, declared here
// from the API's published facts: the callbacks, records and numbers, and the
// functions that a core exports with C linkage.

#include <cstddef>
#include <cstdint>

// C linkage keeps the names unmangled, so the front end can look them up by name; default
// visibility keeps them exported even in a build that hides symbols by default.
#define RETRO_EXPORT extern "C" __attribute__((visibility("default")))

constexpr unsigned RETRO_API_VERSION = 1;

constexpr unsigned RETRO_DEVICE_JOYPAD = 1;
constexpr unsigned RETRO_DEVICE_ANALOG = 5;
constexpr unsigned RETRO_JOYPAD_B = 0;
constexpr unsigned RETRO_JOYPAD_START = 3;
constexpr unsigned RETRO_JOYPAD_UP = 4;
constexpr unsigned RETRO_JOYPAD_LEFT = 6;
constexpr unsigned RETRO_JOYPAD_RIGHT = 7;
constexpr unsigned RETRO_JOYPAD_A = 8;
constexpr unsigned RETRO_ANALOG_LEFT = 0;
constexpr unsigned RETRO_ANALOG_X = 0;
constexpr unsigned RETRO_ANALOG_Y = 1;

constexpr unsigned RETRO_PIXEL_FORMAT_XRGB8888 = 1;

constexpr unsigned RETRO_ENVIRONMENT_SET_PIXEL_FORMAT = 10;
constexpr unsigned RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS = 11;
constexpr unsigned RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME = 18;
constexpr unsigned RETRO_ENVIRONMENT_GET_LOG_INTERFACE = 27;
constexpr unsigned RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY = 31;
constexpr unsigned RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS = 87;
constexpr uint64_t RETRO_SERIALIZATION_QUIRK_PLATFORM_DEPENDENT = 64;

enum retro_log_level { RETRO_LOG_DEBUG = 0, RETRO_LOG_INFO, RETRO_LOG_WARN, RETRO_LOG_ERROR };

// The command decides what `data` points at, and false means that the front end does not support
// the request, so an answer may be used only after true.
typedef bool (*retro_environment_t)(unsigned cmd, void* data);
// The pitch is in bytes, not pixels: a packed XRGB8888 row of 640 pixels has a pitch of 2560.
typedef void (*retro_video_refresh_t)(const void* data, unsigned width, unsigned height, size_t pitch);
typedef void (*retro_audio_sample_t)(int16_t left, int16_t right);
// A frame is one left and one right sample, interleaved, so 100 frames are 200 values of int16_t.
typedef size_t (*retro_audio_sample_batch_t)(const int16_t* data, size_t frames);
typedef void (*retro_input_poll_t)();
typedef int16_t (*retro_input_state_t)(unsigned port, unsigned device, unsigned index, unsigned id);
typedef void (*retro_log_printf_t)(enum retro_log_level level, const char* fmt, ...);

struct retro_system_info {
    const char* library_name;
    const char* library_version;
    const char* valid_extensions;
    bool need_fullpath;
    bool block_extract;
};

struct retro_game_geometry {
    unsigned base_width;
    unsigned base_height;
    unsigned max_width;
    unsigned max_height;
    float aspect_ratio;
};

struct retro_system_timing {
    double fps;
    double sample_rate;
};

struct retro_system_av_info {
    retro_game_geometry geometry;
    retro_system_timing timing;
};

struct retro_game_info {
    const char* path;
    const void* data;
    size_t size;
    const char* meta;
};

// Descriptors are passed as an array without a count; an entry whose description is null ends it.
struct retro_input_descriptor {
    unsigned port;
    unsigned device;
    unsigned index;
    unsigned id;
    const char* description;
};

struct retro_log_callback {
    retro_log_printf_t log;
};

RETRO_EXPORT void retro_set_environment(retro_environment_t);
RETRO_EXPORT void retro_set_video_refresh(retro_video_refresh_t);
RETRO_EXPORT void retro_set_audio_sample(retro_audio_sample_t);
RETRO_EXPORT void retro_set_audio_sample_batch(retro_audio_sample_batch_t);
RETRO_EXPORT void retro_set_input_poll(retro_input_poll_t);
RETRO_EXPORT void retro_set_input_state(retro_input_state_t);
RETRO_EXPORT void retro_init();
RETRO_EXPORT void retro_deinit();
RETRO_EXPORT unsigned retro_api_version();
RETRO_EXPORT void retro_get_system_info(retro_system_info* info);
RETRO_EXPORT void retro_get_system_av_info(retro_system_av_info* info);
RETRO_EXPORT void retro_set_controller_port_device(unsigned port, unsigned device);
RETRO_EXPORT void retro_reset();
RETRO_EXPORT void retro_run();
// Front ends size their state buffers from this, so the answer must not grow while a game stays
// loaded.
RETRO_EXPORT size_t retro_serialize_size();
RETRO_EXPORT bool retro_serialize(void* data, size_t size);
RETRO_EXPORT bool retro_unserialize(const void* data, size_t size);
RETRO_EXPORT void retro_cheat_reset();
RETRO_EXPORT void retro_cheat_set(unsigned index, bool enabled, const char* code);
RETRO_EXPORT bool retro_load_game(const retro_game_info* game);
RETRO_EXPORT bool retro_load_game_special(unsigned type, const retro_game_info* info, size_t num);
RETRO_EXPORT void retro_unload_game();
RETRO_EXPORT unsigned retro_get_region();
RETRO_EXPORT void* retro_get_memory_data(unsigned id);
RETRO_EXPORT size_t retro_get_memory_size(unsigned id);
