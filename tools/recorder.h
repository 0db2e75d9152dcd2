#pragma once
// Recording a flight as it is played: what each frame is about to see, as a
// replay's frame line says it (see replay.h).

#include "replay.h"

// The keys and pad actions held now and the presses queued now, as a frame line
// would say; the queue is only looked at, and game_frame() still takes it.
ReplayFrame recorder_capture_frame();
