// Writes src/prim/prim-font.cpp, the 8 x 8 font of the game's own primitives, by
// drawing every character code with SDL_gfx and reading the ink back, so the
// table is the library's font bit for bit.
//   make_prim_font > src/prim/prim-font.cpp
//   make_prim_font --check src/prim/prim-font.cpp   (exit 1 when it differs)

#include <SDL/SDL.h>
#include <SDL/SDL_gfxPrimitives.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

static std::string font_source()
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    std::ostringstream out;
    out << "// The 8 x 8 font of SDL_gfx, read back from the library by tools/make_prim_font.\n"
           "// Zlib licence, (c) A. Schiffler 2001-2012; see packaging/copyright.\n"
           "// Generated: do not edit.\n\n"
           "#include \"prim.h\"\n\n"
           "const unsigned char PRIM_FONT[256 * 8] = {\n";
    char line[128];
    for (int code = 0; code < 256; ++code) {
        SDL_FillRect(s, nullptr, 0);
        characterColor(s, 0, 0, static_cast<char>(code), 0xFFFFFFFFu);
        out << "   ";
        for (int row = 0; row < 8; ++row) {
            const Uint32* pixels = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(s->pixels) + row * s->pitch);
            unsigned bits = 0;
            for (int col = 0; col < 8; ++col)
                if (pixels[col] != 0)
                    bits |= 0x80u >> col;
            std::snprintf(line, sizeof line, " 0x%02x,", bits);
            out << line;
        }
        std::snprintf(line, sizeof line, " // %d\n", code);
        out << line;
    }
    out << "};\n";
    SDL_FreeSurface(s);
    return out.str();
}

int main(int argc, char** argv)
{
    const std::string source = font_source();
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        std::ifstream in(argv[2]);
        std::ostringstream committed;
        committed << in.rdbuf();
        if (committed.str() != source) {
            std::fprintf(stderr, "%s differs from the library's font: run make_prim_font\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: make_prim_font [--check FILE]\n");
        return 2;
    }
    std::fputs(source.c_str(), stdout);
    return 0;
}
