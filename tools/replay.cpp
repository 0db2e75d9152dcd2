// Reading, writing, replaying and dumping recorded flights.

#include "replay.h"

#include <fstream>
#include <sstream>

#include "game.h"

namespace {

// Turns flights into text and back, and drives the game from them through its globals, SDL's key
// state and SDL's event queue. Reading checks the text line by line and fills a Replay; playing
// resets the globals, then for each frame sets the held keys, queues the presses and calls
// game_frame(). Capture goes the other way and turns the same key state and queue into a frame.
// Both directions share the two letter tables, so a letter stands for the same key when recorded
// and when replayed.
struct KeyLetter {
    char letter;
    SDLKey key;
};

const KeyLetter HELD_KEYS[] = {
    {'L', SDLK_LEFT},
    {'R', SDLK_RIGHT},
    {'U', SDLK_UP},
    {'C', SDLK_LCTRL},
};

// X and F have no entry because they stand for window events, not keys; applying and capturing a
// frame handle them separately.
const KeyLetter PRESS_KEYS[] = {
    {'s', SDLK_s},
    {'Q', SDLK_RETURN},
    {'P', SDLK_p},
};

// Letters once each, in the order first given.
void add_letter(std::string& letters, char letter)
{
    if (letters.find(letter) == std::string::npos)
        letters += letter;
}

// An empty text passes, which lets through a frame without presses or one whose "-" has been
// cleared.
bool valid_letters(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

void push_key(SDLKey key)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

}  // namespace

bool replay_read(const std::string& path, Replay& replay, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    int number = 0;
    // Holds number by reference, so the message names the line reached at the time of the failure,
    // and returns false for the caller to pass straight on.
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(number) + ": " + what;
        return false;
    };

    ++number;
    if (!std::getline(in, line) || line != "vostrel-replay 1")
        return fail("not a replay (expected 'vostrel-replay 1')");
    ++number;
    if (!std::getline(in, line) || line.compare(0, 5, "seed ") != 0)
        return fail("expected 'seed N'");
    try {
        replay.seed = static_cast<unsigned>(std::stoul(line.substr(5)));
    } catch (const std::exception&) {
        return fail("bad seed");
    }

    // Old frames go only once the header has been accepted. A bad frame line further down leaves
    // the new seed and the frames before it in replay, so its contents count only when the result
    // is true.
    replay.frames.clear();
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(line);
        ReplayFrame frame;
        if (!(fields >> frame.held))
            return fail("empty frame line");
        fields >> frame.presses;
        std::string rest;
        if (fields >> rest)
            return fail("too many fields");
        // Must come before the letter check, which does not allow "-". The line "- Q" thus gives
        // no held keys and the press Q.
        if (frame.held == "-")
            frame.held.clear();
        if (!valid_letters(frame.held, "LRUC"))
            return fail("held keys must be letters of LRUC or -");
        if (!valid_letters(frame.presses, "sQXPF"))
            return fail("presses must be letters of sQXPF");
        replay.frames.push_back(frame);
    }
    return true;
}

bool replay_write(const std::string& path, const Replay& replay)
{
    std::ofstream out(path);
    out << "vostrel-replay 1\nseed " << replay.seed << "\n";
    for (const ReplayFrame& frame : replay.frames) {
        // The "-" keeps the first field filled: without it, a frame with only the press Q would be
        // read back as held keys and refused.
        out << (frame.held.empty() ? "-" : frame.held);
        if (!frame.presses.empty())
            out << " " << frame.presses;
        out << "\n";
    }
    // Closing flushes what is still buffered, so the stream's state afterwards also covers a
    // failure of the last write, besides a failed open.
    out.close();
    return static_cast<bool>(out);
}

void replay_start(unsigned seed)
{
    // The resets come before the start-up call so that they cannot undo what it sets, and so that
    // a second flight in the same process does not begin with values from the first.
    RUNNING = true;
    RESUME_MODE = GAME_PLAY;
    START_PRESSED = false;
    LEVEL = Level();
    LANDER = Lander();
    THROTTLE = 0.0f;
    LAST_THROTTLE = 0.0f;
    GAME_MODE = GAME_IDLE;
    WAIT_ELAPSED_FRAMES = 0;
    ZOOM_FIRST_TIME_FLAG = false;
    LAST_ZOOM_OUT_X = 0.0f;
    LAST_ZOOM_OUT_Y = 0.0f;
    COLLISION = LEVEL_IN_FLIGHT;
    SCREEN = ScreenInfo();
    GAME = Game();
    game_initialize_with_seed(seed);
}

void replay_apply_frame(const ReplayFrame& frame)
{
    // SDL returns a pointer to its own key array, so writing here is what later readers of the key
    // state see. All four keys are written every frame: one held in frame 5 but missing from frame
    // 6 is released.
    Uint8* keys = SDL_GetKeyState(nullptr);
    for (const KeyLetter& held : HELD_KEYS)
        keys[held.key] = frame.held.find(held.letter) != std::string::npos;
    for (char press : frame.presses) {
        for (const KeyLetter& key : PRESS_KEYS) {
            if (key.letter == press)
                push_key(key.key);
        }
        if (press == 'X') {
            SDL_Event event = {};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        }
        if (press == 'F') {
            SDL_Event event = {};
            event.type = SDL_ACTIVEEVENT;
            event.active.type = SDL_ACTIVEEVENT;
            event.active.gain = 0;
            event.active.state = SDL_APPINPUTFOCUS;
            SDL_PushEvent(&event);
        }
    }
}

ReplayFrame replay_capture_frame()
{
    ReplayFrame frame;
    // Pumping brings both the key array and the queue up to date before either is read.
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyState(nullptr);
    for (const KeyLetter& held : HELD_KEYS) {
        if (keys[held.key])
            frame.held += held.letter;
    }
    // A key and a pad can hold the same action, so pad letters go through add_letter(): Left on
    // both gives a single L.
    const InputActions pads = input_read_gamepads(GAMEPADS);
    if (pads.turn_left)
        add_letter(frame.held, 'L');
    if (pads.turn_right)
        add_letter(frame.held, 'R');
    if (pads.throttle)
        add_letter(frame.held, 'U');
    if (pads.start)
        add_letter(frame.held, 'C');

    SDL_Event events[64];
    // Peeking leaves the events queued for game_frame() to take. At most 64 are looked at, and the
    // mask keeps other kinds, such as mouse motion, from using up that room.
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT,
                                     SDL_KEYDOWNMASK | SDL_QUITMASK | SDL_ACTIVEEVENTMASK |
                                         SDL_JOYBUTTONDOWNMASK | SDL_MOUSEBUTTONDOWNMASK);
    for (int i = 0; i < count; ++i) {
        const SDL_Event& event = events[i];
        if (event.type == SDL_QUIT)
            frame.presses += 'X';
        else if (input_is_focus_loss(event))
            frame.presses += 'F';
        else if (input_is_start_press(event)) {
            // A click acts only as a start on the title, where it is exactly
            // Left Ctrl held: nothing in the frame's events leaves the title
            // before the input reads it, and there the throttle stays shut.
            if (GAME_MODE == GAME_IDLE)
                add_letter(frame.held, 'C');
        } else if (input_is_screenshot_press(event))
            frame.presses += 's';
        else if (event.type == SDL_KEYDOWN) {
            // A key that is not in the table adds no letter, so its press leaves no trace in the
            // frame.
            for (const KeyLetter& key : PRESS_KEYS) {
                if (event.key.keysym.sym == key.key)
                    frame.presses += key.letter;
            }
        }
    }
    // The pad's quit combination acts in this frame, as Return would.
    if (pads.quit)
        frame.presses += 'Q';
    return frame;
}

void replay_dump_state(std::FILE* out, int index)
{
    const Lander& l = LANDER;
    std::fprintf(out,
                 "%d mode %d col %d wait %d exp %d pos %a %a vel %a %a ang %a fuel %a alt %a "
                 "score %d last %d thr %a cam %d %d %a seg %d\n",
                 index, GAME_MODE, COLLISION, WAIT_ELAPSED_FRAMES, l.explode ? 1 : 0, l.pos.x, l.pos.y,
                 l.vel.x, l.vel.y, l.angle_deg, l.fuel, l.altitude, l.score, l.last_landing_score,
                 THROTTLE, SCREEN.xscroll, SCREEN.yscroll, SCREEN.zoom, LEVEL.current_segment);
}

int replay_play(const Replay& replay, const std::function<void(int index, bool last)>& after_frame)
{
    replay_start(replay.seed);
    int index = 0;
    for (const ReplayFrame& frame : replay.frames) {
        if (!RUNNING)
            break;
        replay_apply_frame(frame);
        game_frame();
        // True for the recording's final frame or for the one in which the game stopped: with 10
        // frames that is index 9, or index 4 if RUNNING turns false there.
        after_frame(index, index + 1 == static_cast<int>(replay.frames.size()) || !RUNNING);
        ++index;
    }
    return index;
}

int replay_run(const Replay& replay, std::FILE* dump, int dump_every)
{
    const int frames = replay_play(replay, [&](int index, bool last) {
        // dump_every is a divisor and must not be 0. With 4 and a flight of 10 frames, the dumps
        // follow frames 0, 4, 8 and, through last, 9.
        if (index % dump_every == 0 || last)
            replay_dump_state(dump, index);
    });
    // Shut down only after the last dump, since the dumps read the game's globals.
    game_cleanup();
    return frames;
}
