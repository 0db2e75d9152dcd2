// The sound: the engine and the explosion on one mixer channel, by mode,
// throttle and touchdown.

#include "game.h"

namespace {

bool is_zero(float value)
{
    return equal(value, 0.0f);
}

}  // namespace

void game_sound_update()
{
    // The sound changes nothing that a later frame reads.
    if (HEADLESS)
        return;
    const int channel = GAME_SOUND_CHANNEL;
    if (GAME_MODE == GAME_PLAY) {
        if (!is_zero(THROTTLE) && !Mix_Playing(channel) && !Mix_FadingChannel(channel))
            Mix_PlayChannelTimed(channel, ENGINE_SOUND, -1, -1);
        // Fades once, in the frame the throttle closes; a fade in progress is
        // left alone, so reopening waits until it has ended.
        if (is_zero(THROTTLE) && !equal(THROTTLE, LAST_THROTTLE) && !Mix_FadingChannel(channel))
            Mix_FadeOutChannel(channel, GAME_SOUND_FADE_MS);
        LAST_THROTTLE = THROTTLE;
    } else if (GAME_MODE == GAME_WAIT) {
        if (COLLISION == LEVEL_CRASHED) {
            if (WAIT_ELAPSED_FRAMES == 0) {
                Mix_HaltChannel(channel);
                Mix_PlayChannelTimed(channel, EXPLODE_SOUND, 0, -1);
            }
        } else if (COLLISION == LEVEL_LANDED || COLLISION == LEVEL_LANDED_HARD) {
            if (Mix_Playing(channel) && !Mix_FadingChannel(channel))
                Mix_FadeOutChannel(channel, GAME_SOUND_FADE_MS);
        }
    }
}
