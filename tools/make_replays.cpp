// Writes the committed replays of data/replays from scripted keys and the
// autopilot, playing each headless while it is written:
//   make_replays DIR
// landing.replay  a game started, flown to a pad by the autopilot, the wait and
//                 the next launch;
// crash.replay    a game started, the lander turned over and driven into the
//                 ground, its explosion and the relaunch;
// game.replay     a game with the throttle held open until the fuel is gone,
//                 the game-over wait, the title again, and Return.

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "autopilot.h"
#include "game.h"
#include "replay.h"

namespace {

using Script = std::function<ReplayFrame(int frame)>;

// Plays `script` from a new start with `seed` until it returns a frame with
// "stop" in its presses or `limit` frames have run.
Replay play(unsigned seed, int limit, const Script& script)
{
    Replay replay;
    replay.seed = seed;
    replay_start(seed);
    for (int frame = 0; frame < limit && RUNNING; ++frame) {
        ReplayFrame keys = script(frame);
        if (keys.presses == "stop")
            break;
        replay_apply_frame(keys);
        game_frame();
        replay_add_frame(replay, keys);
    }
    game_cleanup();
    return replay;
}

ReplayFrame held(const char* keys, const char* presses = "")
{
    return ReplayFrame{keys, presses};
}

Replay landing()
{
    int target = -1;
    int landed_at = -1;
    return play(6, 4000, [&](int frame) {
        if (frame < 3)
            return held("");
        if (frame == 3)
            return held("C");
        if (GAME_MODE == GAME_PLAY && landed_at < 0) {
            if (target < 0)
                target = autopilot_choose_pad(LEVEL, LANDER);
            const AutopilotKeys keys = autopilot_keys(LEVEL, LANDER, THROTTLE, target);
            std::string text;
            if (keys.left)
                text += 'L';
            if (keys.right)
                text += 'R';
            if (keys.up)
                text += 'U';
            return ReplayFrame{text, ""};
        }
        if (landed_at < 0)
            landed_at = frame;
        return frame < landed_at + GAME_WAIT_FRAMES + 20 ? held("") : held("", "stop");
    });
}

Replay crash()
{
    int crashed_at = -1;
    return play(2, 2000, [&](int frame) {
        if (frame < 3)
            return held("");
        if (frame == 3)
            return held("C");
        if (GAME_MODE == GAME_PLAY && crashed_at < 0)
            return frame < 13 ? held("R") : held("U");
        if (crashed_at < 0)
            crashed_at = frame;
        return frame < crashed_at + GAME_WAIT_FRAMES + 20 ? held("") : held("", "stop");
    });
}

Replay whole_game()
{
    int title_at = -1;
    bool played = false;
    return play(3, 20000, [&](int frame) {
        if (frame < 3)
            return held("");
        if (frame == 3)
            return held("C");
        if (GAME_MODE != GAME_IDLE) {
            played = true;
            return held("U");
        }
        if (!played)
            return held("");
        if (title_at < 0)
            title_at = frame;
        if (frame < title_at + 30)
            return held("");
        return frame == title_at + 30 ? held("", "Q") : held("", "stop");
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_replays DIR\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string dir = argv[1];
    const struct {
        const char* name;
        Replay (*make)();
    } replays[] = {{"landing", landing}, {"crash", crash}, {"game", whole_game}};
    for (const auto& entry : replays) {
        const Replay replay = entry.make();
        const std::string path = dir + "/" + entry.name + ".replay";
        if (!replay_write(path, replay)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu frames\n", path.c_str(), replay_frame_count(replay));
    }
    return 0;
}
