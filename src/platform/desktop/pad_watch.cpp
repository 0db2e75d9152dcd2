// The unplug watch on Linux: pads are character devices whose descriptors the
// kernel hangs up when they go.

#include "pad_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <bitset>

namespace {

// Descriptors looked at when finding the one that opening a pad adds.
const int DESCRIPTOR_LIMIT = 1024;
using Descriptors = std::bitset<DESCRIPTOR_LIMIT>;

Descriptors MARK;

Descriptors open_descriptors()
{
    Descriptors open;
    for (int fd = 0; fd < DESCRIPTOR_LIMIT; ++fd)
        open[fd] = fcntl(fd, F_GETFD) != -1;
    return open;
}

}  // namespace

void pad_watch_mark()
{
    MARK = open_descriptors();
}

int pad_watch_opened_device()
{
    const Descriptors added = open_descriptors() & ~MARK;
    if (added.count() != 1)
        return -1;
    for (int fd = 0; fd < DESCRIPTOR_LIMIT; ++fd) {
        struct stat status;
        if (added[fd])
            return fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) ? fd : -1;
    }
    return -1;
}

bool pad_watch_hung_up(int device)
{
    if (device < 0)
        return false;
    pollfd watch = {device, 0, 0};
    return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
