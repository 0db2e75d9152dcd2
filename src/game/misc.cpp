// File utilities of the screenshots: the local time stamp and the test whether
// a name is taken.

#include "misc.h"

#include <sys/stat.h>

#include <ctime>
#include <iomanip>
#include <sstream>

void util_time_to_string(const std::tm& time, std::string& str)
{
    std::ostringstream stamp;
    stamp << std::setfill('0') << std::setw(4) << time.tm_year + 1900 << "_" << std::setw(2)
          << time.tm_mon + 1 << "_" << std::setw(2) << time.tm_mday << "_" << std::setw(2)
          << time.tm_hour << std::setw(2) << time.tm_min << std::setw(2) << time.tm_sec;
    str = stamp.str();
}

void util_current_time_to_string(std::string& str)
{
    const std::time_t t = std::time(nullptr);
    util_time_to_string(*std::localtime(&t), str);
}

// lstat, not open: an unreadable file or a dangling link still takes the name.
bool util_check_filename(const std::string& filename)
{
    struct stat info;
    return lstat(filename.c_str(), &info) == 0;
}
