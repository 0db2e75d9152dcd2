// The answers to --help and --version, kept apart from main so that they can be
// checked without starting a process.

#include "usage.h"

#include <cstring>

// Reads the command line in two separate passes and holds the texts that answer it. usage_parse
// looks for --help and --version alone. usage_parse_files walks the same arguments for the rest,
// skips those two words, and judges which options go together only after the walk, so their order
// on the line does not matter. option_file serves that second walk and moves its index when a FILE
// is an argument of its own. Nothing here prints or exits: the caller gets a value, filled-in
// files or an error text.
UsageRequest usage_parse(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        // The C runtime ends argv with a null pointer; stopping there keeps strcmp from reading
        // through null should argc count too far.
        if (argv[i] == nullptr)
            break;
        // This scan knows nothing of FILEs, so "--record --help" asks for the help here, although
        // usage_parse_files would refuse it.
        if (std::strcmp(argv[i], "--help") == 0)
            return USAGE_HELP;
        if (std::strcmp(argv[i], "--version") == 0)
            return USAGE_VERSION;
    }
    return USAGE_PLAY;
}

// The FILE of an option: after '=' in the same argument, or the next argument.
// Empty, or an option itself, is no FILE: "--record --play x" must not record
// into a file named --play.
static bool option_file(int argc, const char* const* argv, int& i, size_t name_length, std::string& file)
{
    const char* arg = argv[i];
    // The caller has already matched the name, so this character is '=' or the ending zero: in
    // "--play=x" with length 6, arg[6] is '=' and the FILE starts at 7.
    if (arg[name_length] == '=') {
        file = arg + name_length + 1;
    } else {
        if (i + 1 == argc || argv[i + 1] == nullptr)
            return false;
        // Stepping the caller's i consumes the FILE; otherwise its loop would read the name again
        // as a flight to play.
        file = argv[++i];
    }
    // A file whose name does begin with '-' can still be given as "./-name".
    return !file.empty() && file[0] != '-';
}

// Expects files with its default values, because a flag already set in it counts as given. The
// walk stops at the first error and leaves in files what it had read by then, so they mean
// something only after true.
bool usage_parse_files(int argc, const char* const* argv, UsageFiles& files, std::string& error)
{
    bool play_named = false;
    bool record_named = false;
    bool verify_named = false;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "--version")
            continue;
        if (arg == "--best" || arg == "--daily") {
            // The flag in files is both the result and the memory that the option was seen.
            bool& asked = arg == "--best" ? files.best : files.daily;
            if (asked) {
                error = arg + " is given twice";
                return false;
            }
            asked = true;
            continue;
        }
        // rfind from position 0 can match only at the start, so this is a prefix test. "--verifyx"
        // matches neither form and ends as an unknown option.
        if (arg == "--verify" || arg.rfind("--verify=", 0) == 0) {
            if (verify_named) {
                error = "--verify is given twice";
                return false;
            }
            if (!option_file(argc, argv, i, 8, files.verify)) {
                error = "--verify needs a FILE";
                return false;
            }
            verify_named = true;
            continue;
        }
        const bool record = arg == "--record" || arg.rfind("--record=", 0) == 0;
        const bool play = arg == "--play" || arg.rfind("--play=", 0) == 0;
        if (record || play) {
            const std::string name = record ? "--record" : "--play";
            // play_named is shared with the lone FILE below, so "a --play b" is refused just as
            // "--play a b" is.
            bool& named = record ? record_named : play_named;
            if (named) {
                error = record ? name + " is given twice" : "more than one flight to play";
                return false;
            }
            if (!option_file(argc, argv, i, name.size(), record ? files.record : files.play)) {
                error = name + " needs a FILE";
                return false;
            }
            named = true;
            continue;
        }
        // Also catches a lone "-" and a value on an option that takes none, such as "--best=1".
        if (!arg.empty() && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        }
        // An empty argument, as a quoted empty shell variable gives, would leave files.play
        // looking as if no flight had been asked for.
        if (arg.empty()) {
            error = "an empty argument names no flight to play";
            return false;
        }
        if (play_named) {
            error = "more than one flight to play ('" + files.play + "' and '" + arg + "')";
            return false;
        }
        files.play = arg;
        play_named = true;
    }
    // Recording counts as playing here, but --record together with --play passes every check
    // below.
    const bool plays = record_named || play_named || files.daily;
    if (verify_named && (plays || files.best)) {
        error = "--verify proves one flight and takes no other option";
        return false;
    }
    if (files.best && plays) {
        error = "--best lists the kept flights and takes no other option";
        return false;
    }
    // Tests play_named and not plays, so that "--daily --record f" is accepted.
    if (files.daily && play_named) {
        error = "--daily starts a game; it plays no flight";
        return false;
    }
    return true;
}

const char* usage_help_text()
{
    // The adjacent literals join into one constant string, valid for the whole run and not to be
    // freed; each line needs its own \n.
    return "Usage: vostrel [--daily] [--record FILE] [--play FILE | FILE]\n"
           "       vostrel --verify FILE | --best | --help | --version\n"
           "Land the lander softly on a pad of the terrain before the fuel runs out.\n"
           "  --record FILE  play, and write the flight to FILE when the game ends\n"
           "  --play FILE    show the flight recorded in FILE (P pauses, Return ends);\n"
           "                 FILE alone does the same. FILE may be a shared link\n"
           "                 (anything holding '#flight=' that is not a file)\n"
           "  --daily        play the day's terrain, the same for everyone on a UTC day\n"
           "  --verify FILE  replay FILE (or a link) without a window, as fast as it\n"
           "                 goes, and print what it proves on one line: seed, day,\n"
           "                 frames, each landing (frame, pad, points) and crash, score\n"
           "                 and fuel\n"
           "  --best         list the ten best flights kept: rank, score, date, file\n"
           "  --help         show this and quit\n"
           "  --version      show the version and quit\n"
           "--record=FILE, --play=FILE and --verify=FILE work too. A flight is written\n"
           "only when a lander was launched; closing the terminal or losing the display\n"
           "keeps it. A game that ends among your ten best is kept in\n"
           "$XDG_DATA_HOME/vostrel/best (~/.local/share/vostrel/best).\n"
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
    // VOSTREL_VERSION has to be a string literal, or it could not join its neighbours.
    return "Vostrel " VOSTREL_VERSION "\n";
}
