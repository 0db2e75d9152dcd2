// The heads-up texts: the status lines, each mode's message, and the
// viewer's PAUSED over a held playback.

#include "game.h"

#include <cstdio>

#include "video.h"

namespace {

void draw_message(const std::string& text)
{
    const vec_t centre(static_cast<float>(GAME.screen_width / 2),
                       static_cast<float>(GAME.screen_height / 2));
    draw_text(text, centre, Color::RED, DRAW_ON_SCREEN, DRAW_CENTRED, DRAW_CENTRED);
}

}  // namespace

void game_show_paused()
{
    // In the top right corner, where none of the game's texts go: the flight's
    // own CRASHED or PAUSED in the middle stays readable under the viewer's.
    static const std::string text = "PAUSED";
    const float margin = 10.0f;
    const vec_t corner(static_cast<float>(GAME.screen_width) - margin - static_cast<float>(text.size() * FONT_SIZE_X),
                       margin);
    draw_text(text, corner, Color::RED, DRAW_ON_SCREEN, DRAW_FROM_CORNER, DRAW_FROM_CORNER);
    video_present();
}

void game_format_status_line(std::string& line, const char* label, int value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%-10s%5d", label, value);
    line.assign(buffer);
}

void game_draw_texts()
{
    // Reused from frame to frame so that drawing the texts allocates nothing.
    static std::string text;
    char buffer[64];

    switch (GAME_MODE) {
    case GAME_IDLE:
        text.assign("CLICK TO START");
        draw_message(text);
        return;
    case GAME_OVER:
        std::snprintf(buffer, sizeof buffer, "GAME OVER, total score %d", LANDER.score);
        text.assign(buffer);
        draw_message(text);
        return;
    case GAME_PLAY:
    case GAME_WAIT:
    case GAME_PAUSE:
        break;
    default:
        return;
    }

    const struct {
        const char* label;
        int value;
    } lines[] = {
        {"SCORE", LANDER.score},
        {"ALTITUDE", static_cast<int>(LANDER.altitude)},
        {"H-SPEED", static_cast<int>(LANDER.vel.x)},
        {"V-SPEED", static_cast<int>(LANDER.vel.y)},
        {"FUEL", static_cast<int>(LANDER.fuel)},
    };
    float y = 10.0f;
    for (const auto& line : lines) {
        game_format_status_line(text, line.label, line.value);
        draw_text(text, vec_t(10.0f, y), Color::RED, DRAW_ON_SCREEN, DRAW_FROM_CORNER, DRAW_FROM_CORNER);
        y += 10.0f;
    }

    // In place of a wait's outcome: the rest of the picture is the last frame's.
    if (GAME_MODE == GAME_PAUSE) {
        text.assign("PAUSED");
        draw_message(text);
        return;
    }
    if (GAME_MODE != GAME_WAIT)
        return;
    switch (COLLISION) {
    case LEVEL_CRASHED:
        text.assign("CRASHED");
        break;
    case LEVEL_LANDED:
        std::snprintf(buffer, sizeof buffer, "LANDED, score = %d", LANDER.last_landing_score);
        text.assign(buffer);
        break;
    case LEVEL_LANDED_HARD:
        std::snprintf(buffer, sizeof buffer, "LANDED HARD, score = %d", LANDER.last_landing_score);
        text.assign(buffer);
        break;
    default:
        return;
    }
    draw_message(text);
}
