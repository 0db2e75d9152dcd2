// Pseudo-terminal joysticks for the tests, and the joystick driver's answers for
// those that have one.

#include "pty_joystick.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The pads whose driver this program plays, by the device number of the slave.
struct Driven {
    dev_t device = 0;
    PtyJoystickShape shape;
    bool used = false;
};
Driven DRIVEN[8];

const Driven* driven(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode))
        return nullptr;
    for (const Driven& d : DRIVEN) {
        if (d.used && d.device == status.st_rdev)
            return &d;
    }
    return nullptr;
}

int queued_bytes(int fd)
{
    int bytes = 0;
    return ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

}  // namespace

// Every ioctl of the process comes here first; only the joystick queries on a
// driven pad are answered, everything else goes on to the C library.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);

    if (_IOC_TYPE(request) == 'j') {
        if (const Driven* pad = driven(fd)) {
            if (request == JSIOCGAXES) {
                *static_cast<__u8*>(argument) = static_cast<__u8>(pad->shape.axes);
                return 0;
            }
            if (request == JSIOCGBUTTONS) {
                *static_cast<__u8*>(argument) = static_cast<__u8>(pad->shape.buttons);
                return 0;
            }
            if (_IOC_NR(request) == _IOC_NR(JSIOCGAXMAP)) {
                // Stick axes, then the D-pad's; the second stick's as the right one.
                const __u8 stick[] = {ABS_X, ABS_Y, ABS_RX, ABS_RY, ABS_Z, ABS_RZ};
                __u8* map = static_cast<__u8*>(argument);
                std::memset(map, 0, _IOC_SIZE(request));
                const int axes = pad->shape.axes;
                const int stick_axes = pad->shape.hat ? axes - 2 : axes;
                for (int i = 0; i < stick_axes && i < 6; ++i)
                    map[i] = stick[i];
                if (pad->shape.hat && axes >= 2) {
                    map[axes - 2] = ABS_HAT0X;
                    map[axes - 1] = ABS_HAT0Y;
                }
                return 0;
            }
            if (_IOC_NR(request) == _IOC_NR(JSIOCGBTNMAP)) {
                __u16* map = static_cast<__u16*>(argument);
                std::memset(map, 0, _IOC_SIZE(request));
                for (int i = 0; i < pad->shape.buttons; ++i)
                    map[i] = static_cast<__u16>(BTN_SOUTH + i);
                return 0;
            }
            if (_IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
                const size_t size = _IOC_SIZE(request);
                const std::string& name = pad->shape.name;
                std::strncpy(static_cast<char*>(argument), name.c_str(), size);
                return static_cast<int>(name.size() + 1 < size ? name.size() + 1 : size);
            }
        }
    }
    using Ioctl = int (*)(int, unsigned long, void*);
    static const Ioctl next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return next(fd, request, argument);
}

bool pty_joystick_compat()
{
    return SDL_Linked_Version()->patch >= 50;
}

bool pty_joystick_seen(const PtyJoystickShape& shape)
{
    return shape.driver || !pty_joystick_compat();
}

bool pty_joystick_open(PtyJoystick& pad, const PtyJoystickShape& shape)
{
    char name[256];
    if (openpty(&pad.master, &pad.slave, name, nullptr, nullptr) != 0)
        return false;
    pad.path = name;
    pad.shape = shape;
    termios mode;
    tcgetattr(pad.slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(pad.slave, TCSANOW, &mode);
    // Where nobody reads, a write must not wait for room.
    fcntl(pad.master, F_SETFL, fcntl(pad.master, F_GETFL) | O_NONBLOCK);

    if (shape.driver) {
        struct stat status;
        fstat(pad.slave, &status);
        for (Driven& d : DRIVEN) {
            if (!d.used) {
                d.used = true;
                d.device = status.st_rdev;
                d.shape = shape;
                break;
            }
        }
    }

    std::vector<js_event> announce;
    for (int axis = 0; axis < shape.axes; ++axis) {
        js_event record = pty_joystick_axis(axis, 0);
        record.type |= JS_EVENT_INIT;
        announce.push_back(record);
    }
    for (int button = 0; button < shape.buttons; ++button) {
        js_event record = pty_joystick_button(button, false);
        record.type |= JS_EVENT_INIT;
        announce.push_back(record);
    }
    pty_joystick_send(pad, announce);
    return true;
}

void pty_joystick_name_devices(const std::vector<PtyJoystick*>& pads)
{
    std::string paths;
    for (const PtyJoystick* pad : pads) {
        paths += (paths.empty() ? "" : ":") + pad->path;
        if (pad->shape.hat) {
            const std::string layout =
                "'" + pad->shape.name + "' " + std::to_string(pad->shape.axes - 2) + " 1 0";
            setenv("SDL_LINUX_JOYSTICK", layout.c_str(), 1);
        }
    }
    setenv("SDL_JOYSTICK_DEVICE", paths.c_str(), 1);
    // SDL2 drops pad input while none of its windows has the focus, and the
    // dummy video driver's window never gets it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
}

void pty_joystick_send(PtyJoystick& pad, const std::vector<js_event>& records)
{
    const bool read = pty_joystick_seen(pad.shape);
    const int before = queued_bytes(pad.slave);
    const size_t size = records.size() * sizeof(js_event);
    const ssize_t written = write(pad.master, records.data(), size);
    if (!read || written != static_cast<ssize_t>(size))
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queued_bytes(pad.slave) < before + static_cast<int>(size) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

js_event pty_joystick_axis(int axis, int value)
{
    js_event record = {};
    record.type = JS_EVENT_AXIS;
    record.number = static_cast<__u8>(axis);
    record.value = static_cast<__s16>(value);
    return record;
}

js_event pty_joystick_button(int button, bool pressed)
{
    js_event record = {};
    record.type = JS_EVENT_BUTTON;
    record.number = static_cast<__u8>(button);
    record.value = pressed ? 1 : 0;
    return record;
}

void pty_joystick_unplug(PtyJoystick& pad)
{
    if (pad.master >= 0)
        close(pad.master);
    pad.master = -1;
}

void pty_joystick_close(PtyJoystick& pad)
{
    struct stat status;
    if (pad.slave >= 0 && fstat(pad.slave, &status) == 0) {
        for (Driven& d : DRIVEN) {
            if (d.used && d.device == status.st_rdev)
                d.used = false;
        }
    }
    pty_joystick_unplug(pad);
    if (pad.slave >= 0)
        close(pad.slave);
    pad.slave = -1;
}
