// The best flights: a directory of replay files whose names carry their score
// and date, what each proved, and the farewell that names a kept one.

#include "best.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Keeps flights as files in one directory and reads score and date back from the file names, so
// there is no index to hold in step. best_list turns the matching names into a list, highest score
// first, which the proving, the records and the lookup by file build on. Proofs are kept by path
// together with the size and modification time of the file they were made for. best_prove and
// best_remember store them, and best_proves treats one as missing once the file has changed.
// best_place only picks a free name and leaves the writing to its caller.
const char EXTENSION[] = ".replay";

bool all_digits(const std::string& text, size_t start, size_t count)
{
    // Checked first, so that the loop stays inside the text. A count of zero passes.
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
    // Nine digits at most, so that the score fits a 32-bit int: 999999999 is below 2147483647. A
    // sign is refused, since it is not a digit.
    if (underscore == 0 || underscore == std::string::npos || underscore > 9 || !all_digits(name, 0, underscore))
        return false;
    // The shape is checked, not the calendar, so the all-zero stamp that best_place falls back on
    // is listed too. Near the end of a name substr returns fewer characters, and the length test
    // below keeps the fixed positions valid.
    const std::string stamp = name.substr(underscore + 1, 17);
    if (stamp.size() != 17 || !all_digits(stamp, 0, 4) || stamp[4] != '-' || !all_digits(stamp, 5, 2) ||
        stamp[7] != '-' || !all_digits(stamp, 8, 2) || stamp[10] != '_' || !all_digits(stamp, 11, 6))
        return false;
    const size_t rest = underscore + 1 + 17;
    // The stamp matched above holds no dot, so it ends before the extension and this subtraction
    // cannot wrap around.
    const std::string tail = name.substr(rest, name.size() - extension - rest);
    // "_1" and "_12" pass. all_digits accepts zero digits, so it is the size test that refuses a
    // lone "_".
    if (!tail.empty() && (tail[0] != '_' || !all_digits(tail, 1, tail.size() - 1) || tail.size() < 2))
        return false;
    score = std::atoi(name.substr(0, underscore).c_str());
    date = stamp.substr(0, 10) + " " + stamp.substr(11, 2) + ":" + stamp.substr(13, 2) + ":" + stamp.substr(15, 2);
    return true;
}

// Every missing directory on the way, as mkdir -p.
bool make_directories(const std::string& path)
{
    // The search starts at 1 to step over the slash of the root: "/a/b" makes "/a", then "/a/b" on
    // the pass where no slash is found.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir reports EEXIST for a plain file of that name as well, so the final path is looked at
    // again. errno is set for the message in best_place.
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
    // lstat does not follow links, so a symbolic link that points nowhere still counts as a name
    // in use.
    return lstat(path.c_str(), &info) == 0;
}

// The file as it is now: its size and modification time; false when it is gone.
bool file_state(const std::string& path, long long& size, long long& modified)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    size = static_cast<long long>(info.st_size);
    // Nanoseconds are kept, so that two writes in the same second can be told apart where the file
    // system records them.
    modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

// A proof that still holds: the file is the one that was proved.
const BestProof* current_proof(const BestProofs& proofs, const std::string& path)
{
    const auto found = proofs.find(path);
    long long size = 0, modified = 0;
    // The map is searched before the disk is asked. The pointer returned leads into `proofs` and
    // is good only while that entry stays.
    if (found == proofs.end() || !file_state(path, size, modified) || size != found->second.size ||
        modified != found->second.modified)
        return nullptr;
    return &found->second;
}

// Whether the shell takes the character in a word as itself.
bool plain_in_shell(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("_-./+,:@%=", c) != nullptr;
}

const char* ordinal_suffix(size_t n)
{
    // 11, 12 and 13 go against their last digit: 12th and 112th, but 22nd.
    if (n % 100 >= 11 && n % 100 <= 13)
        return "th";
    switch (n % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

}  // namespace

const char BEST_NO_PLACE[] = "no place for the best flights: neither XDG_DATA_HOME nor HOME is set";

std::string best_directory()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // An unset, empty or relative value is passed over, and HOME is tried next.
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
    // With the error code nothing is thrown for a missing or unreadable directory: the list is
    // then empty, or holds what was found before the failure.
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
        // The date runs from year to second in fixed widths, so comparing the text compares the
        // times. The earlier of two equal scores comes first.
        if (a.date != b.date)
            return a.date < b.date;
        return a.path < b.path;
    });
    return list;
}

void best_prove(const std::string& directory, BestProofs& proofs, const BestProver& prove)
{
    for (const BestFlight& best : best_list(directory)) {
        if (current_proof(proofs, best.path) != nullptr)
            continue;
        // The state before the proof: a file changed meanwhile is proved again.
        BestProof proof;
        if (!file_state(best.path, proof.size, proof.modified))
            continue;
        prove(best.path, proof);
        // Stored whatever the outcome, so a flight that failed is not proved again until its file
        // changes.
        proofs[best.path] = proof;
    }
}

void best_remember(BestProofs& proofs, const std::string& path, int score)
{
    BestProof proof;
    // Call this once the file is completely written: a later write changes its state and the proof
    // no longer counts.
    if (!file_state(path, proof.size, proof.modified))
        return;
    proof.played = true;
    proof.score = score;
    proofs[path] = proof;
}

bool best_proves(const BestProofs& proofs, const std::string& path, int score, std::string& reason)
{
    reason.clear();
    const BestProof* proof = current_proof(proofs, path);
    if (proof == nullptr)
        reason = "not proved as it is now";
    else if (!proof->played)
        reason = proof->failure;
    else if (proof->score != score)
        reason = "proves a score of " + std::to_string(proof->score) + " instead";
    // The verdict is that no reason was found, so a proof that was not played has to carry a
    // failure text.
    return reason.empty();
}

std::vector<BestRecord> best_records(const std::vector<BestFlight>& list, const BestProofs& proofs)
{
    std::vector<BestRecord> records;
    std::string reason;
    for (const BestFlight& best : list)
        records.push_back({best.path, best.score, best.date, best_proves(proofs, best.path, best.score, reason)});
    return records;
}

bool best_place(const std::string& directory, int score, time_t now, std::string& path, std::string& error)
{
    // Cleared first, so that the path stays empty on each failure below.
    path.clear();
    error.clear();
    if (directory.empty()) {
        error = BEST_NO_PLACE;
        return false;
    }
    if (!make_directories(directory)) {
        error = directory + ": cannot be made: " + std::strerror(errno);
        return false;
    }
    struct tm local;
    char stamp[32] = "0000-00-00_000000";
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
    const std::string base = directory + "/" + std::to_string(score) + "_" + stamp;
    path = base + EXTENSION;
    // The first free name wins: the plain stamp, then the same with "_1", "_2" and so on, which
    // parse_name accepts.
    for (int n = 1; exists(path); ++n)
        path = base + "_" + std::to_string(n) + EXTENSION;
    return true;
}

void best_trim(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        std::remove(path.c_str());
}

bool best_holds(const std::string& directory, const std::string& path)
{
    if (directory.empty())
        return false;
    struct stat file, listed;
    if (stat(path.c_str(), &file) != 0)
        return false;
    for (const BestFlight& best : best_list(directory)) {
        // Device and inode identify the file itself, so another spelling of the path, a symbolic
        // link or a hard link is recognised too.
        if (stat(best.path.c_str(), &listed) == 0 && listed.st_dev == file.st_dev && listed.st_ino == file.st_ino)
            return true;
    }
    return false;
}

std::string best_shell_word(const std::string& text)
{
    // An empty text must be quoted, or the word would vanish from the command; it becomes ''.
    if (!text.empty() && std::all_of(text.begin(), text.end(), plain_in_shell))
        return text;
    // Inside single quotes only a single quote is special: it closes, is
    // escaped, and opens again.
    std::string word = "'";
    // For example, it's becomes 'it'\''s'.
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string best_farewell(int score, const std::string& day, size_t rank, size_t count, const std::string& path)
{
    std::string line = "Bye! Your game of " + std::to_string(score) + " points";
    if (!day.empty())
        line += " on the terrain of " + day;
    // With a single flight the rank is not used. Otherwise it counts from 1: rank 2 of 5 reads
    // "2nd of your 5 best flights".
    if (count == 1)
        line += " is kept as your one best flight";
    else
        line += " is kept as " + std::to_string(rank) + ordinal_suffix(rank) + " of your " + std::to_string(count) +
                " best flights";
    return line + "; watch it with: vostrel --play " + best_shell_word(path) + "\n";
}
