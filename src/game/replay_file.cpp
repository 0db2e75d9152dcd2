// Recorded flights as files: read from a file or a pipe, written whole or
// not at all, and a place to record into checked before a game starts.

#include "replay.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string directory_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// An empty file of a fresh name in the directory of `path`, open for writing:
// its name, or empty with errno set.
std::string make_temporary(const std::string& path, int& fd)
{
    std::string name = directory_of(path) + "/.vostrel-flight-XXXXXX";
    fd = mkstemp(&name[0]);
    return fd < 0 ? std::string() : name;
}

}  // namespace

bool replay_read(const std::string& path, Replay& replay, std::string& error)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = path + ": is a directory, not a replay";
        return false;
    }
    // Not blocking: opening a FIFO that nobody writes would wait forever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return false;
    }
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // One byte past the limit is enough to know that a file is too large.
    std::string text;
    char buffer[65536];
    for (;;) {
        if (text.size() > REPLAY_MAX_BYTES)
            break;
        if (!regular) {
            pollfd wait = {fd, POLLIN, 0};
            const int ready = poll(&wait, 1, 1000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                close(fd);
                error = path + ": nothing came from it for a second; a flight is read from a file, "
                               "or from a pipe that is being written";
                return false;
            }
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0) {
            error = path + ": cannot be read: " + std::strerror(errno);
            close(fd);
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return replay_parse(text, path, replay, error);
}

bool replay_write(const std::string& path, const Replay& replay)
{
    std::string text;
    replay_format(replay, text);
    int fd = -1;
    const std::string temporary = make_temporary(path, fd);
    if (temporary.empty())
        return false;
    // A fresh file is made only for the owner; the flight is for sharing.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    // The caller names the reason from errno: the clean-up keeps the failure's.
    auto give_up = [&] {
        const int reason = errno;
        unlink(temporary.c_str());
        errno = reason;
        return false;
    };
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int reason = errno;
        close(fd);
        errno = reason;
        return give_up();
    }
    // The first failure is the reason; later calls may fail differently.
    int reason = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
        reason = errno;
    if (std::fflush(file) != 0 && reason == 0)
        reason = errno;
    if (std::fclose(file) != 0 && reason == 0)
        reason = errno;
    if (reason != 0) {
        errno = reason;
        return give_up();
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return give_up();
    return true;
}

bool replay_check_writable(const std::string& path, std::string& error)
{
    struct stat info;
    if (path.empty()) {
        error = "no file named to record into";
        return false;
    }
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = path + ": is a directory; name a file to record the flight into";
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            error = path + ": is not a regular file; a flight is recorded into a file";
            return false;
        }
        // Opened for writing, not checked with access(): that answers for the
        // real user, and for root from the capabilities it could take back.
        // Nothing is truncated or written.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = path + ": cannot be written: " + std::strerror(errno);
            return false;
        }
        close(fd);
    }
    int fd = -1;
    const std::string probe = make_temporary(path, fd);
    if (probe.empty()) {
        const int reason = errno;
        const std::string directory = directory_of(path);
        // A directory that is there but makes no files (/proc) says "No such
        // file or directory", which would name the wrong thing.
        if (reason == ENOENT && stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            error = path + ": cannot be written: its directory " + directory + " takes no new files";
        else
            error = path + ": cannot be written: " + std::strerror(reason);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}
