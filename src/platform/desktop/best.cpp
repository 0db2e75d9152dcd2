// The best flights: a directory of replay files whose names carry their score
// and date, trimmed to the ten best.

#include "best.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Keeps a limited number of flights as files in one directory, with score and date held in the
// file names alone. A new flight goes through best_place, which lists the directory, checks the
// score against the lowest one kept, and picks a free name without creating the file. best_trim
// reads the directory afresh and deletes what lies beyond the limit, so it belongs after the new
// file is written. Both depend on best_list sorting the highest score first.
const char EXTENSION[] = ".replay";

bool all_digits(const std::string& text, size_t start, size_t count)
{
    if (start + count > text.size())
        return false;
    for (size_t i = start; i < start + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// "<score>_YYYY-MM-DD_HHMMSS[_N].replay": the score and the date, or false.
bool parse_name(const std::string& name, int& score, std::string& date)
{
    const size_t extension = sizeof EXTENSION - 1;
    if (name.size() <= extension || name.compare(name.size() - extension, extension, EXTENSION) != 0)
        return false;
    const size_t underscore = name.find('_');
    // The limit of nine digits keeps the value within a 32-bit int, so the conversion below cannot
    // overflow.
    if (underscore == 0 || underscore == std::string::npos || underscore > 9 || !all_digits(name, 0, underscore))
        return false;
    const std::string stamp = name.substr(underscore + 1, 17);
    if (stamp.size() != 17 || !all_digits(stamp, 0, 4) || stamp[4] != '-' || !all_digits(stamp, 5, 2) ||
        stamp[7] != '-' || !all_digits(stamp, 8, 2) || stamp[10] != '_' || !all_digits(stamp, 11, 6))
        return false;
    const size_t rest = underscore + 1 + 17;
    // The tail is what stands between stamp and extension. It is empty for the first flight of a
    // second and "_1" for the next one with the same score.
    const std::string tail = name.substr(rest, name.size() - extension - rest);
    if (!tail.empty() && (tail[0] != '_' || !all_digits(tail, 1, tail.size() - 1) || tail.size() < 2))
        return false;
    score = std::atoi(name.substr(0, underscore).c_str());
    date = stamp.substr(0, 10) + " " + stamp.substr(11, 2) + ":" + stamp.substr(13, 2) + ":" + stamp.substr(15, 2);
    return true;
}

// Every missing directory on the way, as mkdir -p.
bool make_directories(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // An existing plain file passes the loop as EEXIST, so only this check tells it from a
    // directory.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool exists(const std::string& path)
{
    struct stat info;
    // Looks at the name itself and not at what a link leads to, so a dangling link is not taken
    // for a free name.
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string best_directory()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/vostrel/best";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/vostrel/best";
    return std::string();
}

std::vector<BestFlight> best_list(const std::string& directory)
{
    std::vector<BestFlight> list;
    // The library's walk reads 64-bit directory offsets, which a 32-bit
    // build's readdir() refuses on a 64-bit file system (armel under qemu).
    std::error_code error;
    // A directory that does not exist yet gives an empty list and no exception, which best_place
    // relies on before the first flight is kept.
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        BestFlight flight;
        if (parse_name(name, flight.score, flight.date)) {
            flight.path = directory + "/" + name;
            list.push_back(flight);
        }
    }
    // The date, then the name, orders equal scores the same way every time.
    std::sort(list.begin(), list.end(), [](const BestFlight& a, const BestFlight& b) {
        if (a.score != b.score)
            return a.score > b.score;
        // Among equal scores the earlier flight ranks higher, so the later one is the first to be
        // trimmed.
        if (a.date != b.date)
            return a.date < b.date;
        return a.path < b.path;
    });
    return list;
}

bool best_qualifies(const std::vector<BestFlight>& list, int score)
{
    // The size is tested first, so the index is valid. A tie does not qualify: with a full list
    // whose last kept score is 500, 500 is refused and 501 is taken.
    return list.size() < BEST_KEPT || score > list[BEST_KEPT - 1].score;
}

bool best_place(const std::string& directory, int score, time_t now, std::string& path, std::string& error)
{
    path.clear();
    error.clear();
    if (directory.empty()) {
        error = "no place for the best flights: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    // Not an error: false with an empty `error` means that the score is too low. Asked before any
    // directory is made, so that such a flight leaves nothing on the disk.
    if (!best_qualifies(best_list(directory), score))
        return false;
    if (!make_directories(directory)) {
        error = directory + ": cannot be made: " + std::strerror(errno);
        return false;
    }
    struct tm local;
    // Used as it stands when the local time cannot be had; parse_name accepts it, so the flight is
    // still listed.
    char stamp[32] = "0000-00-00_000000";
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
    const std::string base = directory + "/" + std::to_string(score) + "_" + stamp;
    path = base + EXTENSION;
    // Two flights with the same score and second get different names, so the earlier file is not
    // overwritten.
    for (int n = 1; exists(path); ++n)
        path = base + "_" + std::to_string(n) + EXTENSION;
    return true;
}

void best_trim(const std::string& directory)
{
    const std::vector<BestFlight> list = best_list(directory);
    // Starts at the first entry past the limit, and does nothing when the list is no longer than
    // that. Files whose names do not parse are not in the list and stay untouched.
    for (size_t i = BEST_KEPT; i < list.size(); ++i)
        std::remove(list[i].path.c_str());
}
