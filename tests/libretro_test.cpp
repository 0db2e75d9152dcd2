// The libretro core driven as a front end drives it: loaded with dlopen and
// run through the API alone. Flights given as content end on replay_frame's
// picture; the pad, the sound and the save states are seen only as pictures
// and samples.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "retro_api.h"

namespace {

// What the core handed over and what the pad holds, as a front end keeps them.
struct Front {
    // Rows lie one after another without padding, so the pixel at (x, y) is picture[y * width +
    // x].
    std::vector<uint32_t> picture;
    unsigned width = 0, height = 0;
    int pictures = 0;
    std::vector<int16_t> samples;  // of the last run
    // One frame is a left and a right sample, so samples holds twice this number.
    size_t sample_frames = 0;      // of the last run
    unsigned pixel_format = 0;
    int descriptors = 0;
    std::string log;
    std::string save_directory;
    unsigned buttons = 0;  // bits by joypad id
    int16_t stick_x = 0, stick_y = 0;
};

// The API's callbacks carry no user pointer, so they reach the front end's state through this one
// object. It outlives each test, and SetUp clears only the pad and the log.
Front FRONT;

// Appends to the log, so a test can search everything the core has said since the last clear. A
// message longer than 1023 characters is cut to fit the buffer.
void front_log(retro_log_level, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    FRONT.log += line;
}

// Answers only the requests the tests need. False tells the core a request is unsupported. That
// covers the one asking whether a frame may be duped, so front_video has no case for a null
// picture.
bool front_environment(unsigned cmd, void* data)
{
    switch (cmd) {
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS:
        return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = front_log;
        return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        FRONT.pixel_format = *static_cast<const unsigned*>(data);
        return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
        FRONT.descriptors = 0;
        // The core ends its array with an entry whose description is null. The count restarts at
        // each call, so a repeated announcement isn't added to the last one.
        for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description != nullptr; ++d)
            ++FRONT.descriptors;
        return true;
    // The core gets a pointer into the string itself, so save_directory must not change once the
    // core has asked for it.
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = FRONT.save_directory.c_str();
        return true;
    default:
        return false;
    }
}

// Copies row by row because pitch is the distance between rows in bytes and may exceed width * 4.
// The 4 bytes per pixel rest on the XRGB8888 format that the flight test checks.
void front_video(const void* data, unsigned width, unsigned height, size_t pitch)
{
    ++FRONT.pictures;
    FRONT.width = width;
    FRONT.height = height;
    FRONT.picture.resize(static_cast<size_t>(width) * height);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(&FRONT.picture[y * width], static_cast<const char*>(data) + y * pitch, width * 4);
}

// Each call replaces the samples of the one before, so a run's sound is held whole only if the
// core hands it over in one batch. Returning frames says that all were taken.
size_t front_audio(const int16_t* data, size_t frames)
{
    FRONT.samples.assign(data, data + 2 * frames);
    FRONT.sample_frames = frames;
    return frames;
}

void front_poll() {}

// Answers for the first port alone. A button gives its bit from the mask, 0 or 1, and the left
// stick gives the raw axis value. Other devices and the right stick read as 0, as if untouched.
int16_t front_input(unsigned port, unsigned device, unsigned index, unsigned id)
{
    if (port != 0)
        return 0;
    if (device == RETRO_DEVICE_JOYPAD)
        return (FRONT.buttons >> id) & 1;
    if (device == RETRO_DEVICE_ANALOG && index == RETRO_ANALOG_LEFT)
        return id == RETRO_ANALOG_X ? FRONT.stick_x : FRONT.stick_y;
    return 0;
}

// The core's API, looked up by name as a front end does.
struct Core {
    void* library = nullptr;
    // decltype takes the signature from the header without using the function, so the test binary
    // needs no link to the core.
    decltype(&retro_load_game) load_game;
    decltype(&retro_unload_game) unload_game;
    decltype(&retro_run) run;
    decltype(&retro_reset) reset;
    decltype(&retro_serialize_size) serialize_size;
    decltype(&retro_serialize) serialize;
    decltype(&retro_unserialize) unserialize;
    decltype(&retro_get_system_av_info) av_info;
};

Core CORE;

// Finds a function in the opened core and casts it to F, which must match the real signature since
// nothing checks it. CORE.library must be set first. A missing name throws, so no null pointer
// gets called.
template <typename F>
F symbol(const char* name)
{
    void* found = dlsym(CORE.library, name);
    if (found == nullptr)
        throw std::runtime_error(std::string("the core lacks ") + name);
    return reinterpret_cast<F>(found);
}

// The core is loaded and initialised once for the suite, and each test loads its own content.
// Whatever the core writes to the save directory therefore stays there for later tests.
class LibretroTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* path = std::getenv("VOSTREL_LIBRETRO_CORE");
        ASSERT_NE(path, nullptr);
        // RTLD_NOW resolves the core's symbols here, so an unresolved one fails this call and not
        // some later test. RTLD_LOCAL keeps the core's symbols out of the lookups of other
        // libraries.
        CORE.library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(CORE.library, nullptr) << dlerror();
        ASSERT_EQ(symbol<decltype(&retro_api_version)>("retro_api_version")(), 1u);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char directory[] = "/tmp/vostrel-libretro-XXXXXX";
        ASSERT_NE(mkdtemp(directory), nullptr);
        FRONT.save_directory = directory;
        // The environment callback goes in before retro_init, as the API demands. The save
        // directory is already set by then, because the core may ask for it from this call on.
        symbol<decltype(&retro_set_environment)>("retro_set_environment")(front_environment);
        symbol<decltype(&retro_set_video_refresh)>("retro_set_video_refresh")(front_video);
        symbol<decltype(&retro_set_audio_sample_batch)>("retro_set_audio_sample_batch")(front_audio);
        symbol<decltype(&retro_set_input_poll)>("retro_set_input_poll")(front_poll);
        symbol<decltype(&retro_set_input_state)>("retro_set_input_state")(front_input);
        symbol<decltype(&retro_init)>("retro_init")();
        CORE.load_game = symbol<decltype(CORE.load_game)>("retro_load_game");
        CORE.unload_game = symbol<decltype(CORE.unload_game)>("retro_unload_game");
        CORE.run = symbol<decltype(CORE.run)>("retro_run");
        CORE.reset = symbol<decltype(CORE.reset)>("retro_reset");
        CORE.serialize_size = symbol<decltype(CORE.serialize_size)>("retro_serialize_size");
        CORE.serialize = symbol<decltype(CORE.serialize)>("retro_serialize");
        CORE.unserialize = symbol<decltype(CORE.unserialize)>("retro_unserialize");
        CORE.av_info = symbol<decltype(CORE.av_info)>("retro_get_system_av_info");
    }

    static void TearDownTestSuite()
    {
        symbol<decltype(&retro_deinit)>("retro_deinit")();
        std::system(("rm -rf '" + FRONT.save_directory + "'").c_str());
    }

    // A test may end with a button still held, and without this the next one would start with it
    // pressed.
    void SetUp() override
    {
        FRONT.buttons = 0;
        FRONT.stick_x = FRONT.stick_y = 0;
        FRONT.log.clear();
    }

    // Tests that unload inside their own loops reach this with no game loaded, so the core has to
    // accept a second unload.
    void TearDown() override { CORE.unload_game(); }
};

// Reads the bytes unchanged. A file that can't be opened gives an empty string and no error.
std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hands the content over in memory, so the path need not exist; it is the name that shows up in
// the reader's messages. Callers pass temporaries, so both pointers hold only until the load
// returns.
bool load_content(const std::string& path, const std::string& text)
{
    retro_game_info info = {path.c_str(), text.data(), text.size(), nullptr};
    return CORE.load_game(&info);
}

// replay_frame's picture of the flight's last frame, as XRGB pixels.
std::vector<uint32_t> reference_picture(const std::string& flight)
{
    // Each call overwrites the same file, which goes away with the save directory.
    const std::string out = FRONT.save_directory + "/reference.ppm";
    const std::string command = std::string(std::getenv("VOSTREL_REPLAY_FRAME")) + " " + flight + " " + out;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string ppm = file_text(out);
    const std::string header = "P6\n480 272\n255\n";
    EXPECT_EQ(ppm.compare(0, header.size(), header), 0);
    std::vector<uint32_t> pixels(480 * 272);
    // The second condition stops at the end of a short file; the pixels it lacks stay 0 and so
    // show up as a difference.
    for (size_t i = 0; i < pixels.size() && header.size() + 3 * i + 2 < ppm.size(); ++i) {
        const auto* rgb = reinterpret_cast<const unsigned char*>(ppm.data() + header.size() + 3 * i);
        // The top byte stays 0, so bytes 0x10 0x20 0x30 become 0x00102030. Pictures are compared
        // as whole words, so the core's unused byte must be 0 as well.
        pixels[i] = (static_cast<uint32_t>(rgb[0]) << 16) | (rgb[1] << 8) | rgb[2];
    }
    return pixels;
}

// The number of frames in a flight: one line each after the two header lines, the format's name
// and the seed. A text with 12 newlines has 10 frames. The text needs at least two newlines, since
// the subtraction is unsigned and would wrap.
size_t frame_lines(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines - 2;
}

const char* const FLIGHTS[] = {"data/replays/crash.replay", "data/replays/game.replay",
                               "data/replays/landing.replay", "tests/flights/window.replay"};

TEST_F(LibretroTest, EveryFlightEndsOnReplayFramesPicture)
{
    for (const char* flight : FLIGHTS) {
        SCOPED_TRACE(flight);
        const std::string text = file_text(flight);
        ASSERT_TRUE(load_content(flight, text)) << FRONT.log;
        EXPECT_EQ(FRONT.pixel_format, RETRO_PIXEL_FORMAT_XRGB8888);
        // Reset after the load, so only pictures from the runs below are counted.
        FRONT.pictures = 0;
        const size_t frames = frame_lines(text);
        // One more run than frames: an ended flight keeps its last picture.
        for (size_t i = 0; i <= frames; ++i)
            CORE.run();
        EXPECT_EQ(FRONT.pictures, static_cast<int>(frames) + 1);
        ASSERT_EQ(FRONT.width, 480u);
        ASSERT_EQ(FRONT.height, 272u);
        EXPECT_TRUE(FRONT.picture == reference_picture(flight));
        CORE.unload_game();
    }
}

// A shared link of the flight's text: raw DEFLATE in base64url.
std::string link_of(const std::string& text)
{
    // The output has room for the worst case, so the single deflate call with Z_FINISH can
    // complete the stream.
    std::string packed(compressBound(static_cast<uLong>(text.size())) + 64, '\0');
    z_stream stream = {};
    // The negative window size asks for raw DEFLATE, without zlib's header and checksum.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string link = "https://example.org/vostrel/#flight=";
    unsigned bits = 0, count = 0;
    for (unsigned char byte : packed) {
        // The newest count bits of bits are still unwritten. Older ones are never cleared; they
        // shift upwards and the mask of 63 drops them. A first byte 0x4B gives 0x4B >> 2 = 18, the
        // letter S, and leaves its low two bits to lead the next letter.
        bits = (bits << 8) | byte;
        for (count += 8; count >= 6; count -= 6)
            link += letters[(bits >> (count - 6)) & 63];
    }
    // Two or four bits may be left over. They are filled up with zeros on the right to make a last
    // letter, and no padding sign follows.
    if (count > 0)
        link += letters[(bits << (6 - count)) & 63];
    return link + "\n";
}

TEST_F(LibretroTest, ALinksFlightPlaysAsItsFile)
{
    const std::string text = file_text(FLIGHTS[0]);
    ASSERT_TRUE(load_content("shared.replay", link_of(text))) << FRONT.log;
    // The frames are counted in the plain text, not in the link, which is a single line. As with
    // the files, one run more than the frames is made.
    for (size_t i = 0; i <= frame_lines(text); ++i)
        CORE.run();
    EXPECT_TRUE(FRONT.picture == reference_picture(FLIGHTS[0]));
}

TEST_F(LibretroTest, PictureAndSoundAreAsAnnounced)
{
    ASSERT_TRUE(CORE.load_game(nullptr)) << FRONT.log;
    retro_system_av_info av;
    CORE.av_info(&av);
    EXPECT_EQ(av.geometry.base_width, 480u);
    EXPECT_EQ(av.geometry.base_height, 272u);
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 480.0f / 272.0f);
    EXPECT_EQ(av.timing.fps, 30.0);
    EXPECT_GT(FRONT.descriptors, 0);
    // The sound of one picture at 30 pictures a second; a rate of 44100 would give 1470 frames, or
    // 2940 samples.
    const size_t per_run = static_cast<size_t>(av.timing.sample_rate) / 30;
    bool heard = false;
    for (int frame = 0; frame < 90; ++frame) {
        // Start, then the throttle open.
        FRONT.buttons = frame < 2 ? 1u << RETRO_JOYPAD_START : 1u << RETRO_JOYPAD_B;
        CORE.run();
        ASSERT_EQ(FRONT.sample_frames, per_run);
        ASSERT_EQ(FRONT.samples.size(), 2 * per_run);
        // One sample other than 0 in any of the 90 frames is enough, so silent stretches do no
        // harm.
        for (int16_t sample : FRONT.samples)
            heard = heard || sample != 0;
    }
    EXPECT_TRUE(heard);
}

// The picture after `runs` frames with the pad so held, from `state`.
std::vector<uint32_t> after(const std::vector<unsigned char>& state, unsigned buttons, int16_t x, int16_t y,
                            int runs)
{
    // Restoring first makes each call independent of what ran before, so calls can follow in any
    // order and still be compared. The pad is let go at the end, so a later run doesn't inherit
    // it.
    EXPECT_TRUE(CORE.unserialize(state.data(), state.size()));
    FRONT.buttons = buttons;
    FRONT.stick_x = x;
    FRONT.stick_y = y;
    for (int i = 0; i < runs; ++i)
        CORE.run();
    FRONT.buttons = 0;
    FRONT.stick_x = FRONT.stick_y = 0;
    return FRONT.picture;
}

// Takes the state as it is now without running a frame. The size is asked anew at each call, so it
// fits whichever content is loaded.
std::vector<unsigned char> save()
{
    std::vector<unsigned char> state(CORE.serialize_size());
    EXPECT_TRUE(CORE.serialize(state.data(), state.size()));
    return state;
}

TEST_F(LibretroTest, ThePadStartsTurnsAndThrusts)
{
    ASSERT_TRUE(CORE.load_game(nullptr));
    const std::vector<unsigned char> title = save();
    // The yardstick for the title: a button that starts the game must lead to another picture than
    // this, and one that doesn't must lead to the same.
    const auto idle = after(title, 0, 0, 0, 20);
    EXPECT_NE(after(title, 1u << RETRO_JOYPAD_START, 0, 0, 20), idle) << "Start";
    EXPECT_NE(after(title, 1u << RETRO_JOYPAD_A, 0, 0, 20), idle) << "A";
    // Neither turning nor the throttle starts.
    EXPECT_EQ(after(title, 1u << RETRO_JOYPAD_LEFT | 1u << RETRO_JOYPAD_B, 0, 0, 20), idle);

    // Called for its effect alone: one frame with Start held takes the core from the title into
    // the game, and the save that follows catches it there.
    after(title, 1u << RETRO_JOYPAD_START, 0, 0, 1);
    const std::vector<unsigned char> flying = save();
    const auto coasting = after(flying, 0, 0, 0, 15);
    // Each row holds something that must give the picture of its twin.
    struct Case {
        const char* name;
        unsigned buttons;
        int16_t x, y;
        unsigned twin_buttons;
        int16_t twin_x, twin_y;
    };
    // The stick's full travel is -32768 to 32767, with left and up negative. So full left on the
    // stick has to match the D-pad's left, and A, B and full up on the stick have to match its up.
    const Case cases[] = {
        {"D-pad left", 1u << RETRO_JOYPAD_LEFT, 0, 0, 0, -32768, 0},
        {"D-pad right", 1u << RETRO_JOYPAD_RIGHT, 0, 0, 0, 32767, 0},
        {"D-pad up", 1u << RETRO_JOYPAD_UP, 0, 0, 0, 0, -32768},
        {"A", 1u << RETRO_JOYPAD_A, 0, 0, 1u << RETRO_JOYPAD_UP, 0, 0},
        {"B", 1u << RETRO_JOYPAD_B, 0, 0, 1u << RETRO_JOYPAD_UP, 0, 0},
    };
    for (const Case& c : cases) {
        const auto held = after(flying, c.buttons, c.x, c.y, 15);
        // Without this a button the core ignored could still pass, if its twin were ignored too:
        // both would simply coast.
        EXPECT_NE(held, coasting) << c.name;
        EXPECT_EQ(held, after(flying, c.twin_buttons, c.twin_x, c.twin_y, 15)) << c.name;
    }
    EXPECT_NE(after(flying, 1u << RETRO_JOYPAD_LEFT, 0, 0, 15), after(flying, 1u << RETRO_JOYPAD_RIGHT, 0, 0, 15));
    // A stick barely off centre holds nothing.
    EXPECT_EQ(after(flying, 0, 2000, -2000, 15), coasting);
}

// Pictures and samples of `runs` frames under a fixed pattern of the pad.
std::vector<std::vector<uint32_t>> run_pattern(int runs, std::vector<std::vector<int16_t>>& sounds)
{
    std::vector<std::vector<uint32_t>> pictures;
    for (int i = 0; i < runs; ++i) {
        // The periods 7 and 11 share no factor, so the mix repeats only after 77 frames and covers
        // both buttons, either alone and neither. Frame 0 holds both, frame 3 only left, frame 4
        // none and frame 7 only B.
        FRONT.buttons = (i % 7 < 3 ? 1u << RETRO_JOYPAD_B : 0) | (i % 11 < 4 ? 1u << RETRO_JOYPAD_LEFT : 0);
        CORE.run();
        pictures.push_back(FRONT.picture);
        // Appended without clearing, so the caller passes an empty vector.
        sounds.push_back(FRONT.samples);
    }
    return pictures;
}

TEST_F(LibretroTest, ARestoredStateRunsTheSameFramesAgain)
{
    for (const char* content : {"", "data/replays/game.replay"}) {
        SCOPED_TRACE(content);
        const std::string text = file_text(content);
        ASSERT_TRUE(*content == 0 ? CORE.load_game(nullptr) : load_content(content, text));
        // Taken before any frame has run and compared again after 240, because a front end may
        // size its buffer once and keep it.
        const size_t size = CORE.serialize_size();
        FRONT.buttons = 1u << RETRO_JOYPAD_START;
        for (int i = 0; i < 40; ++i)
            CORE.run();
        const std::vector<unsigned char> state = save();
        std::vector<std::vector<int16_t>> first_sounds, second_sounds;
        const auto first = run_pattern(200, first_sounds);
        EXPECT_EQ(CORE.serialize_size(), size) << "the size never grows";
        ASSERT_TRUE(CORE.unserialize(state.data(), state.size()));
        const auto second = run_pattern(200, second_sounds);
        // Every one of the 200 pictures is compared, so a difference that fades before the last
        // frame is still found.
        EXPECT_TRUE(first == second);
        EXPECT_TRUE(first_sounds == second_sounds);
        EXPECT_EQ(save(), [&] {
            CORE.unserialize(state.data(), state.size());
            std::vector<std::vector<int16_t>> sounds;
            run_pattern(200, sounds);
            return save();
        }());
        CORE.unload_game();
    }
}

TEST_F(LibretroTest, StatesOfAnotherFlightOrBuildAreRefused)
{
    const std::string crash = file_text(FLIGHTS[0]);
    ASSERT_TRUE(load_content(FLIGHTS[0], crash));
    // The first flight's state, saved before any frame has run. It is offered below while another
    // flight is loaded.
    std::vector<unsigned char> state = save();
    CORE.unload_game();
    ASSERT_TRUE(load_content(FLIGHTS[2], file_text(FLIGHTS[2])));
    for (int i = 0; i < 10; ++i)
        CORE.run();
    const std::vector<unsigned char> own = save();
    EXPECT_FALSE(CORE.unserialize(state.data(), state.size()));
    EXPECT_NE(FRONT.log.find("another flight"), std::string::npos) << FRONT.log;
    std::vector<unsigned char> other_build = own;
    // One changed bit in byte 20 has to be enough for a refusal, though the size is still right.
    other_build[20] ^= 1;
    EXPECT_FALSE(CORE.unserialize(other_build.data(), other_build.size()));
    EXPECT_FALSE(CORE.unserialize(own.data(), own.size() / 2));
    // Compared after all three refusals, so a core that overwrote part of its game before noticing
    // the mismatch would fail here.
    EXPECT_EQ(save(), own) << "a refused state leaves the game as it was";
}

TEST_F(LibretroTest, ContentThatIsNoFlightIsRefusedWithTheReadersMessage)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"hello\n", "notes.replay:1: not a replay (expected 'vostrel-replay 1')"},
        {"vostrel-replay 1\nseed x\n", "notes.replay:2: bad seed"},
        {"", "notes.replay:1: empty file, not a replay"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a message left by an earlier row can't satisfy the search.
        FRONT.log.clear();
        EXPECT_FALSE(load_content("notes.replay", c.text)) << c.text;
        EXPECT_NE(FRONT.log.find(c.message), std::string::npos) << FRONT.log;
    }
    // The core takes a flight after a refused one.
    ASSERT_TRUE(load_content(FLIGHTS[0], file_text(FLIGHTS[0])));
    CORE.run();
}

// The names of the files in a directory; none when it is missing.
std::vector<std::string> files_in(const std::string& directory)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code given, a missing directory yields an end iterator instead of throwing.
    // The loops below rely on this, as they look into the directory before anything may have been
    // kept.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(LibretroTest, AGameAmongTheBestIsKeptInTheSaveDirectory)
{
    const std::string best = FRONT.save_directory + "/vostrel/best";
    ASSERT_TRUE(CORE.load_game(nullptr));
    FRONT.buttons = 1u << RETRO_JOYPAD_START;
    CORE.run();
    // Full throttle until the fuel is gone and the game is over.
    FRONT.buttons = 1u << RETRO_JOYPAD_B;
    // Ends right after the run that writes the first file, which needs the directory to be empty
    // at the start. The limit of 20000 frames, about 11 minutes at 30 a second, keeps a game that
    // never ends from hanging the test.
    for (int frame = 0; frame < 20000 && files_in(best).empty(); ++frame)
        CORE.run();
    const std::vector<std::string> kept = files_in(best);
    ASSERT_EQ(kept.size(), 1u) << FRONT.log;
    const std::string header = "vostrel-replay 1\nseed ";
    EXPECT_EQ(file_text(best + "/" + kept[0]).compare(0, header.size(), header), 0);
    EXPECT_NE(FRONT.log.find("kept " + best + "/" + kept[0]), std::string::npos) << FRONT.log;
    // The next game starts once the kept flight is proved.
    CORE.reset();
    CORE.run();
    EXPECT_EQ(files_in(best), kept);
}

// Run-ahead and rewind run a frame again from a saved state: the game's end,
// run twice, keeps its flight once.
TEST_F(LibretroTest, AGameEndRunAgainFromAStateIsKeptOnce)
{
    const std::string best = FRONT.save_directory + "/vostrel/best";
    // An earlier case may have kept this very flight (the same inputs, a seed of the same second).
    std::filesystem::remove_all(best);
    ASSERT_TRUE(CORE.load_game(nullptr));
    const size_t before = files_in(best).size();
    FRONT.buttons = 1u << RETRO_JOYPAD_START;
    CORE.run();
    FRONT.buttons = 1u << RETRO_JOYPAD_B;
    std::vector<unsigned char> state(CORE.serialize_size());
    for (int frame = 0; frame < 20000 && files_in(best).size() == before; ++frame) {
        // Saved before each run, so when the loop ends the buffer holds the state just before the
        // run that kept the flight. One buffer serves throughout because the size stays the same.
        ASSERT_TRUE(CORE.serialize(state.data(), state.size()));
        CORE.run();
    }
    ASSERT_EQ(files_in(best).size(), before + 1) << FRONT.log;
    for (int again = 0; again < 2; ++again) {
        // The throttle is still held, so the repeated frame gets the same input and ends the same
        // game again.
        ASSERT_TRUE(CORE.unserialize(state.data(), state.size()));
        CORE.run();
    }
    EXPECT_EQ(files_in(best).size(), before + 1) << FRONT.log;
}

TEST_F(LibretroTest, ResetStartsTheFlightAnew)
{
    const std::string text = file_text(FLIGHTS[0]);
    ASSERT_TRUE(load_content(FLIGHTS[0], text));
    for (int i = 0; i < 30; ++i)
        CORE.run();
    // A copy, since the next run overwrites FRONT.picture.
    const auto at_30 = FRONT.picture;
    // These frames carry the flight on to 60, so a reset that did nothing would leave the last
    // picture at frame 90 instead of 30.
    for (int i = 0; i < 30; ++i)
        CORE.run();
    CORE.reset();
    for (int i = 0; i < 30; ++i)
        CORE.run();
    EXPECT_EQ(FRONT.picture, at_30);
}

}  // namespace
