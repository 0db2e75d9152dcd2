#pragma once
// Joysticks for the tests, made of pseudo-terminals. Classic SDL 1.2 reads a
// joystick from each device named in SDL_JOYSTICK_DEVICE (paths separated by
// ':'); a pty slave in raw mode passes the Linux js_event records written to
// its master through unchanged, so SDL sees real axis, hat and button events.
//
// A pty answers none of the joystick driver's queries: classic SDL then assumes
// 2 axes, 2 buttons and the path as the name, and SDL2 (under sdl12-compat)
// takes it for no joystick at all. A pad made with `driver` set has the queries
// answered by this program as the Linux joystick driver would (JSIOCGAXES,
// JSIOCGBUTTONS, JSIOCGNAME, JSIOCGAXMAP, JSIOCGBTNMAP), and both libraries
// read it as a joystick with the buttons and the D-pad it claims. Classic SDL
// learns of the D-pad from SDL_LINUX_JOYSTICK, which the pads set; SDL2 from
// the axis map.
//
// Records wait in the pty until SDL reads them at its next update; keep what is
// sent between two updates under 4 KiB, the pty's input queue.

#include <linux/joystick.h>

#include <string>
#include <vector>

#include <SDL/SDL.h>

struct PtyJoystickShape {
    bool driver = false;  // answer the joystick driver's queries
    int axes = 2;         // js axes; with a hat, the last two are the D-pad
    int buttons = 2;
    bool hat = false;
    std::string name;  // with the driver
};

struct PtyJoystick {
    PtyJoystickShape shape;
    int master = -1;
    int slave = -1;  // kept open by the test: its input queue shows what SDL has not read
    std::string path;
};

// True when the loaded SDL is sdl12-compat (1.2.50 and later), false for
// classic SDL 1.2.
bool pty_joystick_compat();

// Whether the loaded SDL reads a pad of this kind as a joystick: every driven
// pad; a bare pty only with classic SDL.
bool pty_joystick_seen(const PtyJoystickShape& shape);

// Opens a pty in raw mode and queues the records that announce every axis and
// button at rest, as the driver does on open. Returns false when no pty can be
// had.
bool pty_joystick_open(PtyJoystick& pad, const PtyJoystickShape& shape);

// Sets SDL_JOYSTICK_DEVICE to the pads' paths, and SDL_LINUX_JOYSTICK for a pad
// with a hat (one at most), for the next SDL_Init; lets SDL2 read pads for a
// window without the focus.
void pty_joystick_name_devices(const std::vector<PtyJoystick*>& pads);

// Writes the records at once and, where SDL reads them, waits until all of them
// wait in the slave's input queue, so that the next game frame sees every one.
void pty_joystick_send(PtyJoystick& pad, const std::vector<js_event>& records);

js_event pty_joystick_axis(int axis, int value);
js_event pty_joystick_button(int button, bool pressed);

// The pad unplugged: the master is closed, and SDL's descriptor hangs up.
void pty_joystick_unplug(PtyJoystick& pad);

// Closes whatever is left; the driver forgets the pad.
void pty_joystick_close(PtyJoystick& pad);
