// ALSA's error lines while the game starts: held back through ALSA's own hook,
// dropped once the audio has gone silent, written otherwise, and the hook
// given back. ALSA is made to fail by asking it for a device nobody has.

#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fixture.h"
#include "sound_noise.h"

namespace {

// snd_pcm_open() of the ALSA that SDL loaded, or null where there is none.
using PcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
using PcmClose = int (*)(void* pcm);

PcmOpen alsa_pcm_open()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    return alsa == nullptr ? nullptr : reinterpret_cast<PcmOpen>(dlsym(alsa, "snd_pcm_open"));
}

// What `action` writes to the standard error.
template <typename Action>
std::string standard_error_of(Action action)
{
    char name[] = "/tmp/vostrel-noise-XXXXXX";
    const int file = mkstemp(name);
    EXPECT_GE(file, 0);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    action();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    const std::string text = read_file(name);
    std::remove(name);
    return text;
}

// ALSA fails to open a device that is not there, and says so in its own way.
void alsa_fails(PcmOpen pcm_open)
{
    void* pcm = nullptr;
    EXPECT_LT(pcm_open(&pcm, "vostrel_no_such_device", 0, 0), 0);
}

const char ALSA_LINE[] = "ALSA lib ";
const char ALSA_REASON[] = "Unknown PCM vostrel_no_such_device";

TEST(SoundNoise, ALSAsLinesAreDroppedOnlyOnceTheGameHasGoneSilent)
{
    const PcmOpen pcm_open = alsa_pcm_open();
    if (pcm_open == nullptr)
        GTEST_SKIP() << "no ALSA loaded with SDL here";

    const std::string alone = standard_error_of([&] { alsa_fails(pcm_open); });
    ASSERT_EQ(alone.rfind(ALSA_LINE, 0), 0u) << "ALSA's own handler writes its line: " << alone;
    ASSERT_NE(alone.find(ALSA_REASON), std::string::npos) << alone;

    const struct {
        const char* name;
        bool silent;  // SDL's audio on its dummy driver, as after the game's fallback
    } cases[] = {{"the game went silent", true}, {"no silent audio", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.silent) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        }
        std::string while_held;
        const std::string released = standard_error_of([&] {
            sound_noise_hold();
            while_held = standard_error_of([&] { alsa_fails(pcm_open); });
            sound_noise_release();
        });
        if (c.silent)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        EXPECT_EQ(while_held, "") << "held back";
        EXPECT_EQ(released, c.silent ? "" : alone) << "as ALSA writes it";
        // ALSA's own handler again afterwards: a later failure is a real one.
        EXPECT_EQ(standard_error_of([&] { alsa_fails(pcm_open); }), alone);
    }

    // Nothing held, nothing written.
    EXPECT_EQ(standard_error_of([] { sound_noise_release(); }), "");
}

}  // namespace
