// Reading and writing recorded flights, playing them back and dumping the state.

#include "replay.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "game.h"

const ReplayKey REPLAY_HELD_KEYS[REPLAY_HELD_KEY_COUNT] = {
    {'L', SDLK_LEFT},
    {'R', SDLK_RIGHT},
    {'U', SDLK_UP},
    {'C', SDLK_LCTRL},
};

const ReplayKey REPLAY_PRESS_KEYS[REPLAY_PRESS_KEY_COUNT] = {
    {'s', SDLK_s},
    {'Q', SDLK_RETURN},
    {'P', SDLK_p},
};

namespace {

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
        out << (frame.held.empty() ? "-" : frame.held);
        if (!frame.presses.empty())
            out << " " << frame.presses;
        out << "\n";
    }
    out.close();
    return static_cast<bool>(out);
}

void replay_start(unsigned seed)
{
    game_reset();
    game_initialize_with_seed(seed);
}

void replay_apply_frame(const ReplayFrame& frame)
{
    Uint8* keys = SDL_GetKeyState(nullptr);
    for (const ReplayKey& held : REPLAY_HELD_KEYS)
        keys[held.key] = frame.held.find(held.letter) != std::string::npos;
    for (char press : frame.presses) {
        for (const ReplayKey& key : REPLAY_PRESS_KEYS) {
            if (key.letter == press)
                push_key(key.key);
        }
        if (press == 'X')
            game_post_quit();
        if (press == 'F')
            game_post_focus_lost();
    }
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

int replay_play(const Replay& replay, const std::function<void(int index, bool last)>& after_frame)
{
    replay_start(replay.seed);
    int index = 0;
    for (const ReplayFrame& frame : replay.frames) {
        if (!RUNNING)
            break;
        replay_apply_frame(frame);
        game_frame();
        after_frame(index, index + 1 == static_cast<int>(replay.frames.size()) || !RUNNING);
        ++index;
    }
    return index;
}

int replay_run(const Replay& replay, int dump_every, std::string& dump)
{
    std::string line;
    const int frames = replay_play(replay, [&](int index, bool last) {
        if (index % dump_every == 0 || last) {
            replay_state_line(line, index);
            dump += line;
        }
    });
    game_cleanup();
    return frames;
}
