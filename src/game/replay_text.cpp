// The text of a recorded flight: parsed from what a file, a link or a paste
// holds, and formatted as a file holds it.

#include "replay.h"

#include <cstdlib>

namespace {

const char HEADER[] = "vostrel-replay ";
const char VERSION[] = "1";

bool valid_letters(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

// Text, tabs and line ends only: anything else is not a replay someone wrote.
bool text_byte(unsigned char byte)
{
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\r' || byte == '\n';
}

// Whether the text from `start` on holds nothing but line ends.
bool only_blank_lines(const std::string& text, size_t start)
{
    return text.find_first_not_of("\r\n", start) == std::string::npos;
}

bool parse_seed(const std::string& digits, unsigned& seed)
{
    if (digits.empty() || digits.size() > 10 || !valid_letters(digits, "0123456789"))
        return false;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
    if (value > 0xFFFFFFFFull)
        return false;
    seed = static_cast<unsigned>(value);
    return true;
}

}  // namespace

bool replay_parse(const std::string& text, const std::string& name, Replay& replay, std::string& error)
{
    size_t number = 0;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    if (text.size() > REPLAY_MAX_BYTES) {
        number = 1;
        return fail("too large for a replay (more than " + std::to_string(REPLAY_MAX_BYTES) + " bytes)");
    }

    auto too_long = [&] {
        return fail("line too long for a replay (more than " + std::to_string(REPLAY_MAX_LINE) + " characters)");
    };
    replay = Replay();
    // What a copy through an editor or a chat leaves: a byte order mark before
    // the first line, and (below) no line end after the last.
    const char BOM[] = "\xEF\xBB\xBF";
    size_t start = text.compare(0, sizeof BOM - 1, BOM) == 0 ? sizeof BOM - 1 : 0;
    std::string line;
    while (start < text.size()) {
        ++number;
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        // One more for the carriage return of a DOS line end.
        if (stop - start > REPLAY_MAX_LINE + 1)
            return too_long();
        line.assign(text, start, stop - start);
        for (unsigned char byte : line) {
            if (!text_byte(byte))
                return fail("binary data, not a replay");
        }
        start = end == std::string::npos ? text.size() : end + 1;
        // Lines ended the DOS way, as some editors and mailers leave them.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The header's lines as editors and mailers may leave them too: white
        // space after the last word goes, as the carriage return does.
        if (number <= 2)
            line.erase(line.find_last_not_of(" \t") + 1);
        if (line.size() > REPLAY_MAX_LINE)
            return too_long();
        // Blank lines after the last frame, as editors leave them, end the
        // flight; a blank line between frames stays an error.
        if (line.empty() && number > 2 && only_blank_lines(text, start))
            break;

        if (number == 1) {
            if (line.compare(0, sizeof HEADER - 1, HEADER) != 0)
                return fail("not a replay (expected 'vostrel-replay 1')");
            if (line.substr(sizeof HEADER - 1) != VERSION)
                return fail("unknown replay version '" + line.substr(sizeof HEADER - 1) +
                            "' (this game reads version 1)");
            continue;
        }
        if (number == 2) {
            if (line.compare(0, 5, "seed ") != 0)
                return fail("expected 'seed N'");
            if (!parse_seed(line.substr(5), replay.seed))
                return fail("bad seed (a whole number from 0 to 4294967295)");
            continue;
        }

        ReplayFrame frame;
        const size_t space = line.find_first_of(" \t");
        frame.held = line.substr(0, space);
        if (space != std::string::npos) {
            const size_t presses = line.find_first_not_of(" \t", space);
            if (presses != std::string::npos) {
                const size_t after = line.find_first_of(" \t", presses);
                frame.presses = line.substr(presses, after - presses);
                if (after != std::string::npos && line.find_first_not_of(" \t", after) != std::string::npos)
                    return fail("too many fields");
            }
        }
        if (frame.held.empty())
            return fail("empty frame line");
        if (frame.held == "-")
            frame.held.clear();
        if (!valid_letters(frame.held, "LRUC"))
            return fail("held keys must be letters of LRUC or -");
        if (!valid_letters(frame.presses, "sQXPF"))
            return fail("presses must be letters of sQXPF");
        if (replay_frame_count(replay) == REPLAY_MAX_FRAMES)
            return fail("too many frames for a replay (more than " + std::to_string(REPLAY_MAX_FRAMES) + ")");
        replay_add_frame(replay, frame);
    }
    if (number < 2) {
        number = number + 1;
        return fail(number == 1 ? "empty file, not a replay" : "expected 'seed N'");
    }
    return true;
}

void replay_format(const Replay& replay, std::string& text)
{
    text = std::string(HEADER) + VERSION + "\nseed " + std::to_string(replay.seed) + "\n";
    // Mostly two bytes a frame.
    text.reserve(text.size() + 3 * replay_frame_count(replay));
    ReplayFrame frame;
    for (size_t index = 0; index < replay_frame_count(replay); ++index) {
        replay_frame(replay, index, frame);
        text += frame.held.empty() ? "-" : frame.held;
        if (!frame.presses.empty())
            text += " " + frame.presses;
        text += '\n';
    }
}
