// The replay reader's promises, checked on one input (see replay_fuzz.h).

#include "replay_fuzz.h"

#include <cctype>

#include "replay.h"

namespace {

// Feeds arbitrary bytes to the replay parser and checks the outcome. A refusal must name a line;
// an accepted flight must keep to the frame limit and the known letters, and must come back the
// same after being formatted and parsed again. The first broken rule puts a text in failure and
// returns false, while a proper refusal counts as a pass.
const char NAME[] = "fuzz.replay";

// "fuzz.replay:LINE: what", LINE a positive number.
bool names_a_line(const std::string& error)
{
    const std::string head = std::string(NAME) + ":";
    if (error.compare(0, head.size(), head) != 0)
        return false;
    size_t at = head.size();
    const size_t digits = at;
    while (at < error.size() && std::isdigit(static_cast<unsigned char>(error[at])))
        ++at;
    return at > digits && error[digits] != '0' && error.compare(at, 2, ": ") == 0 && error.size() > at + 2;
}

bool same(const Replay& a, const Replay& b)
{
    // With equal counts established here, the loop can index both flights by the count of a.
    if (a.seed != b.seed || replay_frame_count(a) != replay_frame_count(b))
        return false;
    ReplayFrame first, second;
    for (size_t i = 0; i < replay_frame_count(a); ++i) {
        replay_frame(a, i, first);
        replay_frame(b, i, second);
        if (first.held != second.held || first.presses != second.presses)
            return false;
    }
    return true;
}

}  // namespace

bool replay_fuzz_one(const uint8_t* data, size_t size, std::string& failure)
{
    // The explicit size keeps zero bytes in the data from ending the text early.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Replay replay;
    std::string error;
    if (!replay_parse(text, NAME, replay, error)) {
        if (!names_a_line(error)) {
            failure = "a refusal that names no line: '" + error + "'";
            return false;
        }
        return true;
    }
    if (!error.empty()) {
        failure = "a message with a flight: " + error;
        return false;
    }
    if (replay_frame_count(replay) > REPLAY_MAX_FRAMES) {
        failure = "more frames than the limit";
        return false;
    }
    ReplayFrame frame;
    for (size_t i = 0; i < replay_frame_count(replay); ++i) {
        replay_frame(replay, i, frame);
        if (frame.held.find_first_not_of("LRUC") != std::string::npos ||
            frame.presses.find_first_not_of("sQXPF") != std::string::npos) {
            failure = "a frame of other letters: '" + frame.held + " " + frame.presses + "'";
            return false;
        }
    }
    std::string written;
    replay_format(replay, written);
    Replay again;
    if (!replay_parse(written, NAME, again, error)) {
        failure = "its own text refused: " + error;
        return false;
    }
    // Compares flights rather than texts, so an input spelled differently from what
    // replay_format() writes can still pass.
    if (!same(replay, again)) {
        failure = "its own text reads as another flight";
        return false;
    }
    return true;
}
