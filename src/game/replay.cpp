// Reading and writing recorded flights, recording them as the game takes its
// input, playing them back and dumping the state.

#include "replay.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices.h"
#include "game.h"

namespace {

const char HEADER[] = "vostrel-replay ";
const char VERSION[] = "1";
// The held letters in the order of their bits, which is the order in which
// the keyboard's letters are recorded.
const char HELD_LETTERS[] = "LRUC";

bool valid_letters(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

// Letters once each, in the order first given.
void add_letter(std::string& letters, char letter)
{
    if (letters.find(letter) == std::string::npos)
        letters += letter;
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

// The letters of a frame's held bits, in their order.
void held_of_bits(unsigned char code, std::string& held)
{
    held.clear();
    for (int bit = 0; bit < 4; ++bit) {
        if (code & (1u << bit))
            held += HELD_LETTERS[bit];
    }
}

// The bits of held letters, or REPLAY_EXTRA when the bits cannot say them
// exactly: a letter twice, or out of their order.
unsigned char bits_of_held(const std::string& held)
{
    unsigned char code = 0;
    int last = -1;
    for (char letter : held) {
        const char* at = std::strchr(HELD_LETTERS, letter);
        const int bit = at != nullptr && letter != '\0' ? static_cast<int>(at - HELD_LETTERS) : -1;
        if (bit <= last)
            return REPLAY_EXTRA;
        code = static_cast<unsigned char>(code | (1u << bit));
        last = bit;
    }
    return code;
}

// The listed frame `index`, which is marked REPLAY_EXTRA.
const ReplayExtra& extra_of(const Replay& replay, size_t index)
{
    const auto at = std::lower_bound(replay.extras.begin(), replay.extras.end(), index,
                                     [](const ReplayExtra& extra, size_t frame) { return extra.frame < frame; });
    return *at;
}

}  // namespace

size_t replay_frame_count(const Replay& replay)
{
    return replay.codes.size();
}

void replay_frame(const Replay& replay, size_t index, ReplayFrame& frame)
{
    const unsigned char code = replay.codes[index];
    if (code & REPLAY_EXTRA) {
        const ReplayExtra& extra = extra_of(replay, index);
        frame.held = extra.held;
        frame.presses = extra.presses;
    } else {
        held_of_bits(code, frame.held);
        frame.presses.clear();
    }
}

void replay_add_frame(Replay& replay, const ReplayFrame& frame)
{
    unsigned char code = bits_of_held(frame.held);
    if (!frame.presses.empty())
        code = REPLAY_EXTRA;
    if (code & REPLAY_EXTRA)
        replay.extras.push_back({replay.codes.size(), frame.held, frame.presses});
    replay.codes.push_back(code);
}

void replay_keep_frames(Replay& replay, size_t count)
{
    if (count >= replay.codes.size())
        return;
    replay.codes.resize(count);
    while (!replay.extras.empty() && replay.extras.back().frame >= count)
        replay.extras.pop_back();
}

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

void replay_record(Replay* flight)
{
    RECORDING = flight;
    if (flight != nullptr)
        flight->codes.reserve(REPLAY_MAX_FRAMES);
}

void replay_start(unsigned seed)
{
    game_reset();
    game_initialize_with_seed(seed);
}

void replay_start_headless(unsigned seed)
{
    game_reset();
    game_initialize_headless(seed);
}

void replay_apply_frame(const ReplayFrame& frame)
{
    PLAYBACK_FRAME = frame;
    PLAYBACK = true;
}

void replay_playback_events()
{
    for (char press : PLAYBACK_FRAME.presses) {
        SDL_Event event = {};
        if (const InputKey* key = input_key_of_letter(press))
            event = game_key_press_event(key->key);
        if (press == INPUT_LETTER_CLOSED)
            event = game_quit_event();
        if (press == INPUT_LETTER_FOCUS_LOST)
            event = game_focus_lost_event();
        game_handle_event(event);
    }
}

const Uint8* replay_playback_keys()
{
    static Uint8 keys[SDLK_LAST];
    for (const InputKey& key : INPUT_KEYS) {
        if (key.held)
            keys[key.key] = PLAYBACK_FRAME.held.find(key.letter) != std::string::npos;
    }
    return keys;
}

void replay_record_frame()
{
    // Past the limit the recording stops, so that the file stays readable.
    if (RECORDING != nullptr && RECORDING->codes.size() < REPLAY_MAX_FRAMES)
        RECORDING->codes.push_back(0);
}

// Whether a frame is being recorded; none once the recording has reached its limit.
static bool recording_frame()
{
    return RECORDING != nullptr && !RECORDING->codes.empty() && RECORDING->codes.size() < REPLAY_MAX_FRAMES;
}

// The frame being recorded, listed apart from now on: it is the last listed.
static ReplayExtra& recorded_extra()
{
    unsigned char& code = RECORDING->codes.back();
    if (!(code & REPLAY_EXTRA)) {
        ReplayExtra extra = {RECORDING->codes.size() - 1, std::string(), std::string()};
        held_of_bits(code, extra.held);
        RECORDING->extras.push_back(extra);
        code = REPLAY_EXTRA;
    }
    return RECORDING->extras.back();
}

void replay_record_press(char letter)
{
    if (recording_frame())
        recorded_extra().presses += letter;
}

void replay_record_held(const Uint8* keys, const InputActions& held)
{
    if (!recording_frame())
        return;
    unsigned char& code = RECORDING->codes.back();
    std::string letters;
    if (code & REPLAY_EXTRA)
        letters = RECORDING->extras.back().held;
    else
        held_of_bits(code, letters);
    for (const InputKey& key : INPUT_KEYS) {
        if (key.held && keys[key.key])
            add_letter(letters, key.letter);
    }
    // What the keys do not already hold came from another device.
    const InputActions by_keys = input_keyboard_actions(keys);
    InputActions by_devices;
    by_devices.turn_left = held.turn_left && !by_keys.turn_left;
    by_devices.turn_right = held.turn_right && !by_keys.turn_right;
    by_devices.throttle = held.throttle && !by_keys.throttle;
    by_devices.start = held.start && !by_keys.start;
    input_add_letters(by_devices, letters);
    const unsigned char bits = bits_of_held(letters);
    if ((code & REPLAY_EXTRA) || (bits & REPLAY_EXTRA))
        recorded_extra().held = letters;
    else
        code = bits;
    if (held.quit)
        replay_record_press('Q');
}

void replay_state_line(std::string& line, int index)
{
    const Lander& l = LANDER;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                 "%d mode %d col %d wait %d exp %d pos %a %a vel %a %a ang %a fuel %a alt %a "
                 "score %d last %d thr %a cam %d %d %a seg %d\n",
                 index, GAME_MODE, COLLISION, WAIT_ELAPSED_FRAMES, l.explode ? 1 : 0, l.pos.x, l.pos.y,
                 l.vel.x, l.vel.y, l.angle_deg, l.fuel, l.altitude, l.score, l.last_landing_score,
                 THROTTLE, SCREEN.xscroll, SCREEN.yscroll, SCREEN.zoom, LEVEL.current_segment);
    line.assign(buffer);
}

int replay_play(const Replay& replay, bool draw, const std::function<void(int index, bool last)>& after_frame)
{
    replay_start(replay.seed);
    return replay_play_frames(replay, draw, after_frame);
}

int replay_play_frames(const Replay& replay, bool draw, const std::function<void(int index, bool last)>& after_frame)
{
    const int count = static_cast<int>(replay_frame_count(replay));
    ReplayFrame frame;
    int index = 0;
    for (; index < count; ++index) {
        if (!RUNNING)
            break;
        replay_frame(replay, static_cast<size_t>(index), frame);
        replay_apply_frame(frame);
        if (draw)
            game_frame();
        else
            game_advance();
        after_frame(index, index + 1 == count || !RUNNING);
    }
    return index;
}

int replay_run(const Replay& replay, int dump_every, std::string& dump)
{
    std::string line;
    const int frames = replay_play(replay, false, [&](int index, bool last) {
        if (index % dump_every == 0 || last) {
            replay_state_line(line, index);
            dump += line;
        }
    });
    game_cleanup();
    return frames;
}

int replay_watch_tick(ReplayWatch& watch)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const bool key_down = event.type == SDL_KEYDOWN;
        const SDLKey key = key_down ? event.key.keysym.sym : SDLK_UNKNOWN;
        if (key == SDLK_s || devices_is_screenshot_press(event))
            game_make_screenshot();
        if (key == SDLK_p) {
            watch.paused = !watch.paused;
            // A game paused in the flight itself stays silent.
            if (watch.paused) {
                Mix_Pause(GAME_SOUND_CHANNEL);
                game_show_paused();
            }
            else if (GAME_MODE != GAME_PAUSE)
                Mix_Resume(GAME_SOUND_CHANNEL);
        }
        if (key == SDLK_F11)
            game_toggle_fullscreen();
        if (event.type == SDL_QUIT || key == SDLK_RETURN)
            RUNNING = false;
    }
    if (watch.paused || replay_watch_ended(watch))
        return -1;
    ReplayFrame frame;
    if (watch.next < watch.first_shown) {
        while (watch.next < watch.first_shown && !replay_watch_ended(watch)) {
            replay_frame(*watch.replay, watch.next++, frame);
            replay_apply_frame(frame);
            game_advance();
        }
        // The title before a launch is silent; what the skipped frames
        // started is not heard.
        Mix_HaltChannel(GAME_SOUND_CHANNEL);
        if (replay_watch_ended(watch))
            return -1;
    }
    replay_frame(*watch.replay, watch.next, frame);
    replay_apply_frame(frame);
    game_advance();
    return static_cast<int>(watch.next++);
}

bool replay_watch_ended(const ReplayWatch& watch)
{
    return !RUNNING || watch.next >= replay_frame_count(*watch.replay);
}
