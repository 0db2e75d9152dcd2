// Screenshots: the picture as a BMP named after the local time, never
// written over anything that is there.

#include "game.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Numbered alternatives of a screenshot name taken in the same second.
const int SCREENSHOT_MAX_ATTEMPTS = 24;

enum ScreenshotResult { SCREENSHOT_WRITTEN, SCREENSHOT_NAME_TAKEN, SCREENSHOT_FAILED };

// Writes the screen into a file created exclusively at name. A file that
// cannot be written completely is removed again; `reason` then says why.
ScreenshotResult write_screenshot(const std::string& name, std::string& reason)
{
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return SCREENSHOT_NAME_TAKEN;
        reason = std::strerror(errno);
        return SCREENSHOT_FAILED;
    }
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        close(fd);
        unlink(name.c_str());
        return SCREENSHOT_FAILED;
    }
    // The stream's own write errors say more than SDL's text, so errno wins.
    errno = 0;
    SDL_RWops* stream = SDL_RWFromFP(file, 0);
    if (stream == nullptr || SDL_SaveBMP_RW(DISPLAY, stream, 1) != 0)
        reason = errno != 0 ? std::strerror(errno) : SDL_GetError();
    if (reason.empty() && (std::fflush(file) != 0 || std::ferror(file)))
        reason = std::strerror(errno != 0 ? errno : EIO);
    if (std::fclose(file) != 0 && reason.empty())
        reason = std::strerror(errno);
    if (reason.empty())
        return SCREENSHOT_WRITTEN;
    unlink(name.c_str());
    return SCREENSHOT_FAILED;
}

}  // namespace

void game_make_screenshot()
{
    if (DISPLAY == nullptr)
        return;

    std::string stamp;
    util_current_time_to_string(stamp);

    // Every candidate of this second: the plain stamp, then _0 to _23. A name is
    // taken when anything exists there, and the file is created exclusively so
    // that nothing is ever written over or through a link.
    for (int attempt = -1; attempt < SCREENSHOT_MAX_ATTEMPTS; ++attempt) {
        std::string name = stamp;
        if (attempt >= 0)
            name += "_" + std::to_string(attempt);
        name += ".bmp";
        if (util_check_filename(name))
            continue;
        std::string reason;
        const ScreenshotResult result = write_screenshot(name, reason);
        if (result == SCREENSHOT_WRITTEN)
            return;
        // Losing one picture is better than losing the player's flight; the
        // next name would fail the same way.
        if (result == SCREENSHOT_FAILED) {
            std::fprintf(stderr, "Screenshot %s not saved: %s\n", name.c_str(), reason.c_str());
            return;
        }
    }
    std::fprintf(stderr, "game_make_screenshot could not generate filename\n");
}
