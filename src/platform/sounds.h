#pragma once
// The game's sound effects as the bytes of their WAV files, the same on every
// target: data/*.wav were written by this generator (tools/make_sounds), and
// the browser edition makes them at start-up instead of downloading them.

#include <string>

constexpr int SOUNDS_COUNT = 2;

// The file name of sound `index` (0 the engine's loop, 1 the explosion).
const char* sounds_name(int index);

// The whole WAV file of sound `index`: 16-bit stereo PCM at 22050 Hz.
std::string sounds_wav(int index);

// Writes every sound into the directory `dir` under its name; false with the
// path that could not be written in `failed`.
bool sounds_write(const std::string& dir, std::string& failed);
