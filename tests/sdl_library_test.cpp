// The SDL library the tests run on is the one asked for: scripts/test-compat
// sets VOSTREL_SDL=compat and puts sdl12-compat on the library path; otherwise
// the system's classic SDL must be the one loaded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sdl_library.h"

namespace {

TEST(SdlLibrary, LoadedIsTheOneAskedFor)
{
    const char* wanted = std::getenv("VOSTREL_SDL");
    const std::string library = wanted != nullptr ? wanted : "";
    ASSERT_TRUE(library.empty() || library == "compat") << "VOSTREL_SDL=" << library << ": only compat is known";

    const SDL_version* v = SDL_Linked_Version();
    const int version = SDL_VERSIONNUM(v->major, v->minor, v->patch);
    if (library == "compat") {
        EXPECT_GE(version, SDL_VERSIONNUM(1, 2, 50)) << "sdl12-compat is not on the library path";
        EXPECT_TRUE(sdl_is_compat());
    } else {
        EXPECT_EQ(version, SDL_VERSIONNUM(1, 2, 15)) << "classic SDL 1.2 is not the one loaded";
        EXPECT_FALSE(sdl_is_compat());
    }
}

}  // namespace
