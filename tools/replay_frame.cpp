// Replays a recorded flight headless and writes the picture of its last frame
// as a binary PPM, the reference the browser edition's final canvas is
// compared with:
//   replay_frame FILE.replay OUT.ppm

#include <cstdio>
#include <cstdlib>

#include "game.h"
#include "replay_tool.h"

int main(int argc, char** argv)
{
    Replay replay;
    if (const int status = replay_tool_load(argc, argv, 2, "replay_frame FILE.replay OUT.ppm", replay))
        return status;
    replay_tool_draw_last(replay);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", DISPLAY->w, DISPLAY->h);
    for (int y = 0; y < DISPLAY->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(DISPLAY->pixels) + y * DISPLAY->pitch);
        for (int x = 0; x < DISPLAY->w; ++x) {
            const unsigned char rgb[3] = {static_cast<unsigned char>(row[x] >> 16),
                                          static_cast<unsigned char>(row[x] >> 8),
                                          static_cast<unsigned char>(row[x])};
            std::fwrite(rgb, 1, 3, out);
        }
    }
    const bool written = std::fclose(out) == 0;
    game_cleanup();
    return written ? 0 : 1;
}
