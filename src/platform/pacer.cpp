// The fixed-step schedule of game frames over the display's refreshes.

#include "pacer.h"

int pacer_frames_due(Pacer& pacer, double now_ms)
{
    double early = PACER_EARLY_MS;
    if (!pacer.started) {
        pacer.started = true;
        pacer.origin_ms = now_ms;
        pacer.next = 0;
    } else if ((now_ms - pacer.last_ms) / 2 < early) {
        early = (now_ms - pacer.last_ms) / 2;
    }
    pacer.last_ms = now_ms;
    // Due times from the origin by multiplication, so that no error adds up.
    int due = 0;
    while (pacer.origin_ms + static_cast<double>(pacer.next) * pacer.step_ms <= now_ms + early) {
        if (due == PACER_MAX_CATCH_UP) {
            pacer.origin_ms = now_ms + pacer.step_ms;
            pacer.next = 0;
            break;
        }
        ++pacer.next;
        ++due;
    }
    return due;
}
