#pragma once
// What the sound library prints while the game looks for a sound device. Where
// there is none, ALSA writes its own "ALSA lib ..." lines to the terminal
// before the game says in one line that it plays without sound; those lines
// are held back while the game starts, and dropped only when the game has
// gone silent and said so itself. Nothing is held where ALSA is not loaded.

// Holds ALSA's error lines back from now on, through ALSA's own error hook.
void sound_noise_hold();

// Gives ALSA its own error hook back. The lines held meanwhile are dropped
// when SDL's audio runs on its silent dummy driver (the game said why), and
// otherwise written to the standard error as ALSA writes them. Nothing when
// nothing is held.
void sound_noise_release();
