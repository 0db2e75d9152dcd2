// The stand-in's SDL 1.2 joysticks: the pads that the platform reports
// (sdl12_pads_report), opened, read and turned into events as SDL 1.2 does on
// each SDL_JoystickUpdate.

#include "sdl12.h"
#include "sdl12_error.h"

#include <algorithm>
#include <string>

// The getters read the copy held here, not the platform's report in REPORTED. SDL_JoystickUpdate
// compares the two, queues events for the differences and then copies the report over, so a new
// report stays invisible to the game until the next update.
struct _SDL_Joystick {
    int index = 0;
    // The state the game reads: the report taken at the last update.
    Sdl12Pad state;
};

namespace {

const Uint8 JOYSTICK_EVENTS[] = {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBUTTONDOWN,
                                 SDL_JOYBUTTONUP};

// Indexed by pad, as OPENED is. Entries at or past REPORTED_COUNT may be left from an earlier
// report and are not read.
Sdl12Pad REPORTED[SDL12_PADS];
int REPORTED_COUNT = 0;
// Owns the open joysticks; null marks a pad that is not open.
SDL_Joystick* OPENED[SDL12_PADS];

void queue(SDL_Event& event)
{
    // A change whose event type is disabled is dropped for good: the caller still moves the state
    // on, so enabling the type later brings no late event.
    if (SDL_EventState(event.type, SDL_QUERY) == SDL_ENABLE)
        SDL_PushEvent(&event);
}

// The events of what changed from `was` to `now` on pad `which`.
void queue_changes(int which, const Sdl12Pad& was, const Sdl12Pad& now)
{
    SDL_Event event = {};
    for (int i = 0; i < now.axes; ++i) {
        if (now.axis[i] == was.axis[i])
            continue;
        event.jaxis = SDL_JoyAxisEvent{SDL_JOYAXISMOTION, static_cast<Uint8>(which), static_cast<Uint8>(i), now.axis[i]};
        queue(event);
    }
    for (int i = 0; i < now.hats; ++i) {
        if (now.hat[i] == was.hat[i])
            continue;
        event.jhat = SDL_JoyHatEvent{SDL_JOYHATMOTION, static_cast<Uint8>(which), static_cast<Uint8>(i), now.hat[i]};
        queue(event);
    }
    for (int i = 0; i < now.buttons; ++i) {
        // Compared as held or not held, so a button byte going from 1 to 2 queues nothing.
        if ((now.button[i] != 0) == (was.button[i] != 0))
            continue;
        const bool down = now.button[i] != 0;
        event.jbutton = SDL_JoyButtonEvent{static_cast<Uint8>(down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP),
                                           static_cast<Uint8>(which), static_cast<Uint8>(i),
                                           static_cast<Uint8>(down ? SDL_PRESSED : SDL_RELEASED)};
        queue(event);
    }
}

// Brings the counts within the fixed arrays, so that the loops and getters can index by them: 40
// buttons become 32. The axis, hat and button values pass unchanged.
Sdl12Pad clamped(const Sdl12Pad& pad)
{
    Sdl12Pad sane = pad;
    sane.axes = std::clamp(pad.axes, 0, SDL12_PAD_AXES);
    sane.hats = std::clamp(pad.hats, 0, SDL12_PAD_HATS);
    sane.buttons = std::clamp(pad.buttons, 0, SDL12_PAD_BUTTONS);
    return sane;
}

}  // namespace

void sdl12_pads_report(const Sdl12Pad* pads, int count)
{
    // A count of 10 becomes 8; a negative one becomes 0, and then `pads` is not read.
    REPORTED_COUNT = std::clamp(count, 0, SDL12_PADS);
    for (int i = 0; i < REPORTED_COUNT; ++i)
        REPORTED[i] = clamped(pads[i]);
}

int SDL_NumJoysticks()
{
    return REPORTED_COUNT;
}

SDL_Joystick* SDL_JoystickOpen(int index)
{
    if (index < 0 || index >= REPORTED_COUNT) {
        sdl12_set_error("Invalid joystick device index");
        return nullptr;
    }
    // As in SDL 1.2, a pad opened twice is the same joystick.
    if (OPENED[index] == nullptr) {
        OPENED[index] = new SDL_Joystick();
        OPENED[index]->index = index;
        // Starting from the current report means that a button already held at opening queues no
        // press at the first update.
        OPENED[index]->state = REPORTED[index];
    }
    return OPENED[index];
}

void SDL_JoystickClose(SDL_Joystick* joystick)
{
    if (joystick == nullptr)
        return;
    // The slot is cleared first, while the index can still be read; a pointer left there would
    // have the next update use freed memory.
    OPENED[joystick->index] = nullptr;
    delete joystick;
}

int SDL_JoystickEventState(int state)
{
    // A query answers enabled as soon as one of the five types is.
    if (state == SDL_QUERY) {
        for (Uint8 type : JOYSTICK_EVENTS) {
            if (SDL_EventState(type, SDL_QUERY) == SDL_ENABLE)
                return SDL_ENABLE;
        }
        return SDL_IGNORE;
    }
    for (Uint8 type : JOYSTICK_EVENTS)
        SDL_EventState(type, state);
    return state;
}

void SDL_JoystickUpdate()
{
    for (int i = 0; i < SDL12_PADS; ++i) {
        SDL_Joystick* joystick = OPENED[i];
        if (joystick == nullptr || i >= REPORTED_COUNT)
            continue;
        // Must come before the copy below, which would erase the differences.
        queue_changes(i, joystick->state, REPORTED[i]);
        joystick->state = REPORTED[i];
    }
}

int SDL_JoystickNumAxes(SDL_Joystick* joystick)
{
    return joystick->state.axes;
}

int SDL_JoystickNumHats(SDL_Joystick* joystick)
{
    return joystick->state.hats;
}

int SDL_JoystickNumButtons(SDL_Joystick* joystick)
{
    return joystick->state.buttons;
}

Sint16 SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis)
{
    // The limit is the pad's own count: with 2 axes, axis 2 gives 0, the same as a centred axis,
    // and only the error text tells them apart.
    if (axis < 0 || axis >= joystick->state.axes) {
        sdl12_set_error("Joystick only has " + std::to_string(joystick->state.axes) + " axes");
        return 0;
    }
    return joystick->state.axis[axis];
}

Uint8 SDL_JoystickGetHat(SDL_Joystick* joystick, int hat)
{
    if (hat < 0 || hat >= joystick->state.hats) {
        sdl12_set_error("Joystick only has " + std::to_string(joystick->state.hats) + " hats");
        return 0;
    }
    return joystick->state.hat[hat];
}

Uint8 SDL_JoystickGetButton(SDL_Joystick* joystick, int button)
{
    if (button < 0 || button >= joystick->state.buttons) {
        sdl12_set_error("Joystick only has " + std::to_string(joystick->state.buttons) + " buttons");
        return 0;
    }
    // The byte as reported; only the events reduce it to pressed or released.
    return joystick->state.button[button];
}
