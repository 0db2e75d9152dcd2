#pragma once
// Noticing a pad that is unplugged. Classic SDL 1.2 on Linux never does: it
// stops reading and keeps the last state, so the pad would hold its throttle
// open for ever. The kernel hangs the device up, so the descriptor that opening
// a pad adds is found and watched. Where the library notices by itself (the
// browser), nothing is watched.

// Notes the descriptors open now, just before a pad is opened.
void pad_watch_mark();

// The one character device opened since the mark, or -1 when there is not
// exactly one (a library that reads pads another way).
int pad_watch_opened_device();

// True once the system has hung up `device`; false for -1.
bool pad_watch_hung_up(int device);
