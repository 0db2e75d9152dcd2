// Replays a recorded flight headless and prints a hash of every byte of the
// picture after each frame. Built once on SDL_gfx (frame_hashes) and once on the
// game's own primitives (frame_hashes_prim): the two must print the same lines.
//   frame_hashes FILE.replay

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game.h"
#include "replay_tool.h"

// FNV-1a over the 32-bit pixels of the rows, top byte included.
static uint64_t picture_hash(const SDL_Surface* surface)
{
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < surface->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            hash = (hash ^ row[x]) * 1099511628211ull;
    }
    return hash;
}

int main(int argc, char** argv)
{
    Replay replay;
    if (const int status = replay_tool_load(argc, argv, 1, "frame_hashes FILE.replay", replay))
        return status;
    replay_play(replay, true, [](int index, bool) {
        std::printf("%d %016llx\n", index, static_cast<unsigned long long>(picture_hash(DISPLAY)));
    });
    game_cleanup();
    return 0;
}
