#pragma once
// The SDL 1.2 that the game uses, for a platform that has no SDL: exactly the
// SDL 1.2 and SDL_mixer 1.2 calls that the game and our drawer make, with SDL's
// own types and declarations, and nothing more. SDL_gfx's frame-rate manager
// comes from our drawer (its shim), over SDL_GetTicks and SDL_Delay.
//
// This list is the porter's contract; a new SDL call in the game fails to link
// against the stand-in until it is added here.
//
//   SDL:       SDL_Init, SDL_InitSubSystem, SDL_QuitSubSystem, SDL_Quit,
//              SDL_GetError, SDL_GetTicks, SDL_Delay, SDL_ShowCursor,
//              SDL_WM_SetCaption, SDL_PollEvent, SDL_PushEvent, SDL_GetKeyState,
//              SDL_EventState, SDL_MapRGB, SDL_FillRect, SDL_LockSurface,
//              SDL_UnlockSurface, SDL_RWFromFile, SDL_RWFromFP, SDL_SaveBMP_RW
//   joystick:  SDL_NumJoysticks, SDL_JoystickOpen, SDL_JoystickClose,
//              SDL_JoystickEventState, SDL_JoystickUpdate, SDL_JoystickNumAxes,
//              SDL_JoystickNumHats, SDL_JoystickNumButtons, SDL_JoystickGetAxis,
//              SDL_JoystickGetHat, SDL_JoystickGetButton (the shared pads'
//              reader, src/platform/pads.cpp, in sdl12_joystick.cpp)
//   SDL_mixer: Mix_OpenAudio, Mix_CloseAudio, Mix_LoadWAV_RW, Mix_FreeChunk,
//              Mix_PlayChannelTimed, Mix_FadeOutChannel, Mix_FadingChannel,
//              Mix_HaltChannel, Mix_Pause, Mix_Resume, Mix_Playing, and for a
//              platform that shows what plays, Mix_GetChunk and Mix_Paused
//
// Behaviour as SDL 1.2 documents it, with these limits: every surface is
// 32-bit with the game's masks (0x00FF0000, 0x0000FF00, 0x000000FF, no alpha)
// and never needs locking; the mixer plays 16-bit stereo only, on MIX_CHANNELS
// channels, and loads PCM WAVs of 8 or 16 bits, mono or stereo, at the opened
// rate. The mixer's clock is the samples mixed since the audio opened: a fade
// runs by it, on through a pause as SDL_mixer's does by SDL's clock, lowers the
// volume on every sample, and ends at the first mix that starts past its length.
//
// Below, what a platform adds: the picture's surface, the keys and pads it
// feeds, and the samples it takes.

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdint>
#include <string>

// A width x height surface in the game's 32-bit format, cleared to zero; null,
// with SDL_GetError's text, when it cannot be had.
SDL_Surface* sdl12_surface_new(int width, int height);

// Frees a surface of sdl12_surface_new; null is ignored.
void sdl12_surface_free(SDL_Surface* surface);

// A key pressed or released: updates SDL_GetKeyState and queues the
// SDL_KEYDOWN or SDL_KEYUP event. As in SDL 1.2, a press of a key already
// held and a release of a key not held are ignored.
void sdl12_key(SDLKey key, bool down);

// A pad as its device reports it now: axes from -32768 to 32767 (up and left
// negative), hats as SDL_HAT_* bits, buttons 1 while held.
constexpr int SDL12_PAD_AXES = 8;
constexpr int SDL12_PAD_HATS = 4;
constexpr int SDL12_PAD_BUTTONS = 32;
struct Sdl12Pad {
    int axes = 0;
    Sint16 axis[SDL12_PAD_AXES] = {};
    int hats = 0;
    Uint8 hat[SDL12_PAD_HATS] = {};
    int buttons = 0;
    Uint8 button[SDL12_PAD_BUTTONS] = {};
};

// The pads present, in SDL_JoystickOpen's order, and what each reports; at
// most SDL12_PADS. SDL_NumJoysticks counts them from now on; an open pad
// takes its report at the next SDL_JoystickUpdate, which queues the events of
// what changed (as SDL_JoystickEventState and SDL_EventState let it). An open
// pad beyond `count` keeps its last state, as SDL 1.2 keeps a pad unplugged.
constexpr int SDL12_PADS = 8;
void sdl12_pads_report(const Sdl12Pad* pads, int count);

// The caption last given to SDL_WM_SetCaption, "" before.
const char* sdl12_caption();

// The rate that Mix_OpenAudio opened, in samples per second; 0 when closed.
int sdl12_audio_rate();

// The volume that channel `which` plays at now, 0 to MIX_MAX_VOLUME: its
// chunk's, lowered along a fade out; 0 when it plays nothing.
int sdl12_channel_volume(int which);

// Mixes the next `frames` stereo frames of every playing channel into `out`
// (2 * frames samples, left first), as SDL_mixer's callback would; silence
// when the audio is closed. The platform calls it as its device asks.
void sdl12_mix(int16_t* out, int frames);

// From now on SDL_RWFromFile reads `name` from these bytes instead of the
// disk, for a platform that carries the game's data in memory (a libretro
// core, which cannot know its working directory).
void sdl12_file(const char* name, const std::string& bytes);

// A mixer channel as a platform saves and restores it (save states): the
// chunk it plays, where in it, and what is left of its loops, time and fade.
struct Sdl12Channel {
    Mix_Chunk* chunk = nullptr;
    bool playing = false;
    bool paused = false;
    Uint32 position = 0;
    int loops = 0;
    int64_t expire = -1;
    bool fading = false;
    uint64_t fade_start = 0;  // on the mixer's clock
    int64_t fade_length = 0;
};

// Channel `which` (0 to MIX_CHANNELS - 1) as it stands, and set back so.
void sdl12_channel_get(int which, Sdl12Channel& channel);
void sdl12_channel_set(int which, const Sdl12Channel& channel);

// The mixer's clock (stereo frames mixed since the audio opened), which fades
// run by: a saved state holds it with the channels.
uint64_t sdl12_mix_clock();
void sdl12_set_mix_clock(uint64_t mixed);
