// The answers to --help and --version, kept apart from main so that they can be
// checked without starting a process.

#include "usage.h"

#include <cstring>

UsageRequest usage_parse(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr)
            break;
        if (std::strcmp(argv[i], "--help") == 0)
            return USAGE_HELP;
        if (std::strcmp(argv[i], "--version") == 0)
            return USAGE_VERSION;
    }
    return USAGE_PLAY;
}

bool usage_parse_files(int argc, const char* const* argv, UsageFiles& files, std::string& error)
{
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const bool record = std::strcmp(argv[i], "--record") == 0;
        if (!record && std::strcmp(argv[i], "--play") != 0)
            continue;
        if (i + 1 == argc || argv[i + 1] == nullptr) {
            error = std::string(argv[i]) + " needs a FILE";
            return false;
        }
        (record ? files.record : files.play) = argv[++i];
    }
    return true;
}

const char* usage_help_text()
{
    return "Usage: vostrel [--record FILE] [--play FILE] | --help | --version\n"
           "Land the lander softly on a pad of the terrain before the fuel runs out.\n"
           "  --record FILE  play, and write the flight to FILE when the game ends\n"
           "  --play FILE    show the flight recorded in FILE (P pauses, Return ends)\n"
           "  --help         show this and quit\n"
           "  --version      show the version and quit\n"
           "Other arguments are ignored.\n"
           "\n"
           "Keys:\n"
           "  Left Ctrl, or a click or tap  start a game from the title\n"
           "  Left, Right                   turn the lander\n"
           "  Up or Left Ctrl (held)        open the throttle\n"
           "  P                             pause and go on (losing the focus pauses too)\n"
           "  F11                           fullscreen on and off\n"
           "  s                             save a screenshot in the working directory\n"
           "  Return                        quit\n"
           "\n"
           "Gamepad (buttons counted from 0):\n"
           "  D-pad or left stick           turn; up opens the throttle\n"
           "  button 0 (A, cross)           throttle while held; starts from the title\n"
           "  button 1 (B, circle)          save a screenshot\n"
           "  buttons 4 and 5 held together quit\n"
           "\n"
           "Environment:\n"
           "  SDL_AUDIODRIVER=dummy         play silently where there is no sound device\n"
           "  SDL_VIDEODRIVER               the video driver: x11, fbcon...\n"
           "  DISPLAY                       the X display to open the window on\n"
           "  SDL_JOYSTICK_DEVICE           pad devices to read, separated by ':', for a pad\n"
           "                                that is not seen (classic SDL 1.2)\n"
           "\n"
           "The game runs in its working directory: it reads data/lander_engine.wav and\n"
           "data/lander_explode.wav there and saves its screenshots there.\n";
}

const char* usage_version_text()
{
    return "Vostrel " VOSTREL_VERSION "\n";
}
