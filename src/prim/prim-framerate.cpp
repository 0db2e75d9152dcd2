// The frame-rate manager of the game's own primitives, SDL_gfx's: frames
// counted from a base time, the count starting afresh when a frame is late.

#include "prim.h"

static Uint32 framerate_ticks()
{
    // Zero marks a manager never started, so the clock never reads zero.
    const Uint32 ticks = SDL_GetTicks();
    return ticks == 0 ? 1 : ticks;
}

void prim_framerate_init(PrimFramerate& manager)
{
    manager.framecount = 0;
    manager.rate = 30;
    manager.rateticks = 1000.0f / 30.0f;
    manager.baseticks = framerate_ticks();
    manager.lastticks = manager.baseticks;
}

int prim_framerate_set(PrimFramerate& manager, Uint32 rate)
{
    if (rate < 1 || rate > 200)
        return -1;
    manager.framecount = 0;
    manager.rate = rate;
    manager.rateticks = 1000.0f / static_cast<float>(rate);
    return 0;
}

PrimFrameWait prim_framerate_next(PrimFramerate& manager, Uint32 now)
{
    PrimFrameWait wait;
    ++manager.framecount;
    wait.passed = now - manager.lastticks;
    manager.lastticks = now;
    const Uint32 due =
        manager.baseticks + static_cast<Uint32>(static_cast<float>(manager.framecount) * manager.rateticks);
    if (now <= due) {
        wait.sleep = due - now;
    } else {
        manager.framecount = 0;
        manager.baseticks = now;
    }
    return wait;
}

Uint32 prim_framerate_delay(PrimFramerate& manager)
{
    if (manager.baseticks == 0)
        prim_framerate_init(manager);
    const PrimFrameWait wait = prim_framerate_next(manager, framerate_ticks());
    if (wait.sleep > 0)
        SDL_Delay(wait.sleep);
    return wait.passed;
}
