// Recorded flights played back through the game's frames: run headless for
// their state dumps and proofs, or watched at the game's pace.

#include "replay.h"

#include <cstdio>

#include "devices.h"
#include "game.h"

// Plays a recording by handing each frame's input to the game's global state and then advancing
// the game by one frame. A headless run goes through replay_play, which seeds the game first, and
// gathers state lines until the recording ends or RUNNING turns false. Watching keeps its position
// in ReplayWatch and plays one frame per tick, apart from a catch-up at the start. Neither
// replay_play_frames nor replay_watch_tick seeds the game, so that has to be done before them.
void replay_state_line(std::string& line, int index)
{
    const Lander& l = LANDER;
    char buffer[512];
    // %a writes floating-point values in hexadecimal without rounding, so two dumps agree only
    // where the printed values are exactly equal.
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
        // RUNNING is read again after the frame, so the frame that stops the game counts as the
        // last. If frame 40 of 100 stops it, the callback gets (40, true) and 41 is returned.
        after_frame(index, index + 1 == count || !RUNNING);
    }
    return index;
}

int replay_run(const Replay& replay, int dump_every, std::string& dump)
{
    std::string line;
    const int frames = replay_play(replay, false, [&](int index, bool last) {
        // dump_every is a divisor and must not be zero. With 25 frames and a step of 10, lines are
        // written for frames 0, 10, 20 and 24.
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
    // Checked after the events, so that a paused flight can still be resumed or quit.
    if (watch.paused || replay_watch_ended(watch))
        return -1;
    ReplayFrame frame;
    if (watch.next < watch.first_shown) {
        // The whole catch-up happens in one call: with next at 0 and first_shown at 300, frames 0
        // to 299 are run here and 300 is returned.
        while (watch.next < watch.first_shown && !replay_watch_ended(watch)) {
            replay_frame(*watch.replay, watch.next++, frame);
            replay_apply_frame(frame);
            game_advance();
        }
        // The title before a launch is silent; what the skipped frames
        // started is not heard.
        Mix_HaltChannel(GAME_SOUND_CHANNEL);
        // The skipped frames may have stopped the game or used up the recording, and then there is
        // no frame left to read.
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
