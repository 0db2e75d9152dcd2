// The camera: the zoom by altitude and the scrolling that keeps the lander
// inside the trigger box.

#include "game.h"

namespace {

const float ZOOMED_OUT = 0.35f;
const float ZOOMED_IN = 1.0f;
const float ZOOM_IN_ALTITUDE = 180.0f;
const float ZOOM_OUT_ALTITUDE = 300.0f;

}  // namespace

void game_handle_zoom(bool force_zoom_out)
{
    if (force_zoom_out) {
        SCREEN.zoom = ZOOMED_OUT;
        return;
    }

    const int W = GAME.screen_width;
    const int H = GAME.screen_height;
    const float alt = LANDER.altitude;

    if (alt >= ZOOM_OUT_ALTITUDE && equal(SCREEN.zoom, ZOOMED_IN) && ZOOM_FIRST_TIME_FLAG) {
        SCREEN.zoom = ZOOMED_OUT;
        const float left_trigger_screen = static_cast<float>(W / 2);
        const float bottom_trigger_screen = static_cast<float>(H - GAME.game_scroll_ytrigger);
        const float left_trigger_units = left_trigger_screen / ZOOMED_OUT;
        const float bottom_trigger_units = static_cast<float>(H) - bottom_trigger_screen / ZOOMED_OUT;
        // Back to the view left at zoom-in; else the terrain under the lander
        // goes on the bottom trigger line and the lander to the middle.
        SCREEN.yscroll = !equal(LAST_ZOOM_OUT_Y, 0.0f)
                             ? static_cast<int>(LAST_ZOOM_OUT_Y)
                             : static_cast<int>((LANDER.pos.y - alt) - bottom_trigger_units);
        SCREEN.xscroll = !equal(LAST_ZOOM_OUT_X, 0.0f)
                             ? static_cast<int>(LAST_ZOOM_OUT_X)
                             : static_cast<int>(left_trigger_units - LANDER.pos.x);
    } else if (alt < ZOOM_IN_ALTITUDE && equal(SCREEN.zoom, ZOOMED_OUT)) {
        LAST_ZOOM_OUT_X = static_cast<float>(SCREEN.xscroll);
        LAST_ZOOM_OUT_Y = static_cast<float>(SCREEN.yscroll);
        SCREEN.zoom = ZOOMED_IN;
        ZOOM_FIRST_TIME_FLAG = true;
        // At scale 1 units equal pixels: the lander goes to the middle.
        const float left_trigger_units = static_cast<float>(W / 2);
        const float bottom_trigger_units = static_cast<float>(H) - static_cast<float>(H - H / 2);
        SCREEN.yscroll = static_cast<int>(LANDER.pos.y - bottom_trigger_units);
        SCREEN.xscroll = static_cast<int>(left_trigger_units - LANDER.pos.x);
    }
}

void game_handle_scrolling()
{
    // The camera does not follow the pieces of an exploded lander.
    if (LANDER.explode)
        return;

    const int W = GAME.screen_width;
    const int H = GAME.screen_height;
    const float zoom = SCREEN.zoom;
    const float right_trigger_screen = static_cast<float>(W - GAME.game_scroll_xtrigger);
    const float left_trigger_screen = static_cast<float>(GAME.game_scroll_xtrigger);
    const float top_trigger_screen = static_cast<float>(GAME.game_scroll_ytrigger);
    const float bottom_trigger_screen = static_cast<float>(H - GAME.game_scroll_ytrigger);
    const float right_trigger_units = right_trigger_screen / zoom;
    const float left_trigger_units = left_trigger_screen / zoom;
    const float top_trigger_units = static_cast<float>(H) - top_trigger_screen / zoom;
    const float bottom_trigger_units = static_cast<float>(H) - bottom_trigger_screen / zoom;

    // Both taken before any offset moves in this call.
    const float x = level_map_to_screen_x(LANDER.pos.x);
    const float y = level_map_to_screen_y(LANDER.pos.y);

    if (top_trigger_screen > y && LANDER.vel.y > 0)
        SCREEN.yscroll = static_cast<int>(LANDER.pos.y - top_trigger_units);
    if (bottom_trigger_screen < y && LANDER.vel.y < 0)
        SCREEN.yscroll = static_cast<int>(LANDER.pos.y - bottom_trigger_units);
    if (right_trigger_screen < x && LANDER.vel.x > 0)
        SCREEN.xscroll = static_cast<int>(right_trigger_units - LANDER.pos.x);
    if (left_trigger_screen > x && LANDER.vel.x < 0)
        SCREEN.xscroll = static_cast<int>(left_trigger_units - LANDER.pos.x);
}
