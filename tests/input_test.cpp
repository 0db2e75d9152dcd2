// The input module: the keyboard table, the touch controls and real SDL
// joysticks (pty pads) read as held actions, the pad mapping, pads that lack axes or hats, two pads, a pad
// unplugged, and the events a pad queues; on classic SDL and on sdl12-compat.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "pads.h"
#include "pty_joystick.h"

namespace {

// The held actions as letters: L, R, T(hrottle), S(tart), Q(uit).
std::string letters(const InputActions& held)
{
    std::string text;
    text += held.turn_left ? "L" : "";
    text += held.turn_right ? "R" : "";
    text += held.throttle ? "T" : "";
    text += held.start ? "S" : "";
    text += held.quit ? "Q" : "";
    return text;
}

// The keys' and every device's actions, as a frame reads them.
InputActions read_all(const Uint8* table)
{
    InputActions held = input_keyboard_actions(table);
    input_merge(held, devices_held_actions());
    return held;
}

// Pty pads, SDL started on them, and the module's pads opened.
class PadSession : public TestPads {
public:
    explicit PadSession(const std::vector<PtyJoystickShape>& shapes) : TestPads(shapes)
    {
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) == 0;
        if (started)
            pads_open(pads);
    }

    ~PadSession()
    {
        pads_close(pads);
        SDL_Quit();
    }

    // Sends the records to pad `index` and reads every pad.
    InputActions send(size_t index, const std::vector<js_event>& records)
    {
        pty_joystick_send(ptys[index], records);
        return pads_read(pads);
    }

    bool started = false;
    InputGamepads pads;
};

// The number of pads SDL reports and the session opened.
void expect_pads(const PadSession& session, int count)
{
    ASSERT_TRUE(session.opened) << "no pseudo-terminal";
    ASSERT_TRUE(session.started) << SDL_GetError();
    EXPECT_EQ(SDL_NumJoysticks(), count);
    EXPECT_EQ(session.pads.count, count);
}

TEST(InputKeyboard, HeldKeysGiveTheActions)
{
    const struct {
        const char* name;
        std::vector<SDLKey> keys;
        const char* held;
    } cases[] = {
        {"nothing", {}, ""},
        {"left", {SDLK_LEFT}, "L"},
        {"right", {SDLK_RIGHT}, "R"},
        {"both arrows", {SDLK_LEFT, SDLK_RIGHT}, "LR"},
        {"up", {SDLK_UP}, "T"},
        {"left ctrl: throttle and start", {SDLK_LCTRL}, "TS"},
        {"up and left ctrl", {SDLK_UP, SDLK_LCTRL}, "TS"},
        {"keys that do nothing held", {SDLK_DOWN, SDLK_RCTRL, SDLK_SPACE, SDLK_s, SDLK_p, SDLK_RETURN}, ""},
    };
    for (const auto& c : cases) {
        Uint8 table[SDLK_LAST] = {};
        for (SDLKey key : c.keys)
            table[key] = 1;
        EXPECT_EQ(letters(input_keyboard_actions(table)), c.held) << c.name;
    }
}

TEST(InputTouch, TouchIsHeldUntilSetAgainAndMergesWithTheKeys)
{
    Uint8 table[SDLK_LAST] = {};
    EXPECT_EQ(letters(read_all(table)), "") << "nothing at start";
    InputActions touch;
    touch.turn_left = true;
    touch.throttle = true;
    pads_set_touch_actions(touch);
    EXPECT_EQ(letters(pads_touch_actions()), "LT");
    EXPECT_EQ(letters(read_all(table)), "LT");
    EXPECT_EQ(letters(read_all(table)), "LT") << "still held on the next read";
    table[SDLK_RIGHT] = 1;
    table[SDLK_UP] = 1;
    EXPECT_EQ(letters(read_all(table)), "LRT") << "the throttle held twice acts once";
    pads_set_touch_actions(InputActions());
    EXPECT_EQ(letters(read_all(table)), "RT") << "touch let go, the keys still held";
}

TEST(InputGamepad, AxesTurnAndOpenTheThrottleBeyondTheDeadZone)
{
    PadSession session({test_pad("Vostrel test pad")});
    expect_pads(session, 1);
    if (session.pads.count == 1) {
        SDL_Joystick* joystick = session.pads.pad[0].joystick;
        EXPECT_STREQ(SDL_JoystickName(0), "Vostrel test pad");
        EXPECT_EQ(SDL_JoystickNumAxes(joystick), 4);
        EXPECT_EQ(SDL_JoystickNumButtons(joystick), 11);
        EXPECT_EQ(SDL_JoystickNumHats(joystick), 0);
    }
    const struct {
        int axis;
        int value;
        const char* held;
    } cases[] = {
        {0, -32768, "L"}, {0, -32767, "L"}, {0, -8193, "L"}, {0, -8192, ""}, {0, -1, ""},
        {0, 0, ""},       {0, 8192, ""},    {0, 8193, "R"},  {0, 32767, "R"},
        // Up is negative; pushed down the stick does nothing.
        {1, -32768, "T"}, {1, -8193, "T"},  {1, -8192, ""},  {1, 8193, ""},   {1, 32767, ""},
        // The second stick is not read.
        {2, -32768, ""},  {2, 32767, ""},   {3, -32768, ""},  {3, 32767, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " at " << c.value);
        EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(c.axis, c.value)})), c.held);
        EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(c.axis, 0)})), "") << "back at the centre";
    }
}

// The fewest axes that still turn: one stick axis, no throttle axis.
TEST(InputGamepad, APadWithASingleAxisTurnsBeyondTheDeadZone)
{
    PadSession session({test_pad("Vostrel one axis", false, 1)});
    expect_pads(session, 1);
    if (session.pads.count == 1) {
        EXPECT_EQ(SDL_JoystickNumAxes(session.pads.pad[0].joystick), 1);
    }
    const struct {
        int value;
        const char* held;
    } cases[] = {{-32768, "L"}, {-8193, "L"}, {-8192, ""}, {0, ""}, {8192, ""}, {8193, "R"}, {32767, "R"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SDL_ClearError();
        EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(0, c.value)})), c.held);
        EXPECT_STREQ(SDL_GetError(), "") << "no second axis was asked for";
    }
    EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(0, 0), pty_joystick_button(0, true)})), "TS");
}

TEST(InputGamepad, TheHatTurnsAndUpOpensTheThrottle)
{
    PadSession session({test_pad("Vostrel hat pad", true, 4)});
    expect_pads(session, 1);
    if (session.pads.count == 1) {
        EXPECT_EQ(SDL_JoystickNumAxes(session.pads.pad[0].joystick), 2);
        EXPECT_EQ(SDL_JoystickNumHats(session.pads.pad[0].joystick), 1);
    }
    const struct {
        const char* name;
        int x;
        int y;
        const char* held;
    } cases[] = {
        {"left", -32767, 0, "L"},      {"right", 32767, 0, "R"},     {"up", 0, -32767, "T"},
        {"down", 0, 32767, ""},        {"up left", -32767, -32767, "LT"},
        {"down right", 32767, 32767, "R"}, {"centred", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(2, c.x), pty_joystick_axis(3, c.y)})),
                  c.held);
    }
    // The hat and the stick together turn once each way.
    EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(0, -32768), pty_joystick_axis(2, -32767)})),
              "L");
    EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(2, 32767)})), "LR");
}

TEST(InputGamepad, ButtonsThrottleStartAndQuitOnlyTogether)
{
    PadSession session({test_pad("Vostrel test pad")});
    expect_pads(session, 1);
    const struct {
        const char* name;
        std::vector<int> buttons;
        const char* held;
    } cases[] = {
        {"throttle button", {0}, "TS"},
        {"screenshot button: a press, nothing held", {1}, ""},
        {"one quit button", {4}, ""},
        {"the other quit button", {5}, ""},
        {"both quit buttons", {4, 5}, "Q"},
        {"throttle and quit", {0, 4, 5}, "TSQ"},
        {"every other button", {2, 3, 6, 7, 8, 9, 10}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<js_event> press, release;
        for (int button : c.buttons) {
            press.push_back(pty_joystick_button(button, true));
            release.push_back(pty_joystick_button(button, false));
        }
        EXPECT_EQ(letters(session.send(0, press)), c.held);
        EXPECT_EQ(letters(session.send(0, release)), "");
    }
}

TEST(InputGamepad, APadWithoutAxesOrHatsStillHasItsButtons)
{
    PadSession session({test_pad("Vostrel buttons only", false, 0)});
    expect_pads(session, 1);
    if (session.pads.count == 1) {
        EXPECT_EQ(SDL_JoystickNumAxes(session.pads.pad[0].joystick), 0);
        EXPECT_EQ(SDL_JoystickNumHats(session.pads.pad[0].joystick), 0);
    }
    SDL_ClearError();
    EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(0, -32768), pty_joystick_axis(1, -32768),
                                       pty_joystick_axis(2, -32768)})),
              "");
    EXPECT_STREQ(SDL_GetError(), "") << "nothing the pad lacks was asked for";
    EXPECT_EQ(letters(session.send(0, {pty_joystick_button(0, true)})), "TS");
}

TEST(InputGamepad, ABarePtyIsTwoAxesAndTwoButtonsToClassicSdlAndNoJoystickToSdl2)
{
    // No driver answers: classic SDL assumes the least, SDL2 sees no joystick.
    const PtyJoystickShape bare;
    PadSession session({bare});
    const bool seen = pty_joystick_seen(bare);
    EXPECT_EQ(seen, !pty_joystick_compat());
    expect_pads(session, seen ? 1 : 0);
    auto held = [seen](const char* classic) { return std::string(seen ? classic : ""); };
    if (session.pads.count == 1) {
        SDL_Joystick* joystick = session.pads.pad[0].joystick;
        EXPECT_EQ(SDL_JoystickName(0), session.ptys[0].path);
        EXPECT_EQ(SDL_JoystickNumAxes(joystick), 2);
        EXPECT_EQ(SDL_JoystickNumButtons(joystick), 2);
        EXPECT_EQ(SDL_JoystickNumHats(joystick), 0);
    }
    EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(0, 32767)})), held("R"));
    EXPECT_EQ(letters(session.send(0, {pty_joystick_button(0, true)})), held("RTS"));
    // Buttons past the second never reach SDL's state: no quit from this pad.
    EXPECT_EQ(letters(session.send(0, {pty_joystick_button(4, true), pty_joystick_button(5, true)})),
              held("RTS"));
}

TEST(InputGamepad, TwoPadsHoldEachActionOnce)
{
    PadSession session({test_pad("Vostrel pad A"), test_pad("Vostrel pad B")});
    expect_pads(session, 2);
    if (session.pads.count == 2) {
        EXPECT_STREQ(SDL_JoystickName(0), "Vostrel pad A");
        EXPECT_STREQ(SDL_JoystickName(1), "Vostrel pad B");
    }
    EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(0, -32768)})), "L");
    EXPECT_EQ(letters(session.send(1, {pty_joystick_axis(0, -32768)})), "L");
    EXPECT_EQ(letters(session.send(1, {pty_joystick_button(0, true)})), "LTS");
    EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(0, 0)})), "LTS") << "B still holds left";
    // The quit buttons must be held on one pad.
    EXPECT_EQ(letters(session.send(0, {pty_joystick_button(4, true)})), "LTS");
    EXPECT_EQ(letters(session.send(1, {pty_joystick_button(5, true)})), "LTS");
    EXPECT_EQ(letters(session.send(1, {pty_joystick_button(4, true)})), "LTSQ");

    // The quit combination on either pad alone, the other idle, quits.
    for (size_t quitter : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(quitter == 0 ? "the first pad quits" : "the second pad quits");
        const std::vector<js_event> idle = {pty_joystick_axis(0, 0), pty_joystick_button(0, false),
                                            pty_joystick_button(4, false), pty_joystick_button(5, false)};
        session.send(0, idle);
        EXPECT_EQ(letters(session.send(1, idle)), "");
        EXPECT_EQ(letters(session.send(quitter, {pty_joystick_button(4, true), pty_joystick_button(5, true)})), "Q");
        session.send(quitter, idle);
    }
    session.send(0, {pty_joystick_axis(0, 0), pty_joystick_button(4, true)});
    session.send(1, {pty_joystick_axis(0, -32768), pty_joystick_button(0, true), pty_joystick_button(5, true)});
    EXPECT_EQ(letters(session.send(1, {pty_joystick_button(4, true)})), "LTSQ");

    // Pad A unplugged leaves B's actions alone.
    pty_joystick_unplug(session.ptys[0]);
    EXPECT_EQ(letters(pads_read(session.pads)), "LTSQ");
    if (session.pads.count == 2) {
        EXPECT_EQ(session.pads.pad[0].joystick == nullptr, !pty_joystick_compat());
        EXPECT_NE(session.pads.pad[1].joystick, nullptr);
    }
}

// sdl12-compat opens every joystick inside SDL_Init, so opening a pad adds no
// descriptor to watch; SDL2 learns of a removal from udev or inotify on
// /dev/input, which a pty never passes through. There an unplugged pty keeps
// its last state, as SDL itself reports it; a real pad is let go by SDL2.

TEST(InputGamepad, AnUnpluggedPadLetsGoOfWhatItHeld)
{
    PadSession session({test_pad("Vostrel test pad")});
    expect_pads(session, 1);
    const bool watched = !pty_joystick_compat();
    if (session.pads.count == 1) {
        EXPECT_EQ(session.pads.pad[0].device >= 0, watched) << "the descriptor SDL reads is known";
    }
    EXPECT_EQ(letters(session.send(0, {pty_joystick_axis(0, -32768), pty_joystick_button(0, true),
                                       pty_joystick_button(4, true), pty_joystick_button(5, true)})),
              "LTSQ");

    pty_joystick_unplug(session.ptys[0]);
    if (session.pads.count == 1) {
        // What SDL itself still says: the last state, for ever.
        EXPECT_EQ(SDL_JoystickGetButton(session.pads.pad[0].joystick, 0), 1);
    }
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(letters(pads_read(session.pads)), watched ? "" : "LTSQ") << "frame " << frame;
    if (session.pads.count == 1) {
        EXPECT_EQ(session.pads.pad[0].joystick == nullptr, watched) << "closed at once";
    }
    pads_close(session.pads);
    pads_close(session.pads);
    EXPECT_EQ(session.pads.count, 0);
}

// Events waiting in SDL's queue, by type.
std::vector<int> queued_events()
{
    std::vector<int> types;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        types.push_back(event.type);
    return types;
}

TEST(InputGamepad, OnlyButtonPressesAreQueuedSoANoisyStickCrowdsNothingOut)
{
    PadSession session({test_pad("Vostrel test pad")});
    expect_pads(session, 1);
    queued_events();

    // More motion than SDL's queue holds (128 events), a press in the middle.
    std::vector<js_event> noise;
    for (int i = 0; i < 200; ++i) {
        noise.push_back(pty_joystick_axis(i % 4, (i * 7919) % 65536 - 32768));
        if (i == 150)
            noise.push_back(pty_joystick_button(1, true));
    }
    noise.push_back(pty_joystick_axis(0, 0));
    noise.push_back(pty_joystick_axis(1, 0));
    pty_joystick_send(session.ptys[0], noise);
    pty_joystick_send(session.ptys[0], {pty_joystick_button(1, false)});

    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);

    const std::vector<int> types = queued_events();
    EXPECT_EQ(types, (std::vector<int>{SDL_KEYDOWN, SDL_JOYBUTTONDOWN}));

    SDL_Event press = {};
    press.type = SDL_JOYBUTTONDOWN;
    press.jbutton.button = 1;
    EXPECT_TRUE(devices_is_screenshot_press(press));
    press.jbutton.button = 0;
    EXPECT_FALSE(devices_is_screenshot_press(press));
    press.type = SDL_JOYBUTTONUP;
    press.jbutton.button = 1;
    EXPECT_FALSE(devices_is_screenshot_press(press));
}

}  // namespace
