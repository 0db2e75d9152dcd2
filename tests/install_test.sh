#!/bin/sh
# Installs the build into a scratch root, as a packager's DESTDIR install
# does, and starts the installed command the way a player would, headless.
# Usage: install_test.sh BUILD_DIR CMAKE
set -u
build=$1
cmake=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/headless_game.sh"

# Spaces in every directory name on the way, on purpose.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vostrel install.XXXXXX") || exit 1
trap 'end_game_group; rm -rf -- "$scratch"' EXIT
# Physical paths, as the launcher and /proc report them.
scratch=$(cd "$scratch" && pwd -P)
root="$scratch/stage root"

# A tight umask, as some administrators keep, must not lock players out.
if ! (umask 027 && DESTDIR=$root "$cmake" --install "$build" --prefix /usr) >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

launcher=$root/usr/games/vostrel
binary=$root/usr/lib/games/vostrel/vostrel
shipped=$root/usr/share/games/vostrel/data

# Every installed file, with its mode: nothing missing, nothing stray.
cat >"$scratch/expected" <<'EOF'
755 /usr/games/vostrel
755 /usr/lib/games/vostrel/vostrel
644 /usr/share/applications/vostrel.desktop
644 /usr/share/doc/vostrel/changelog.gz
644 /usr/share/doc/vostrel/copyright
644 /usr/share/games/vostrel/data/lander_engine.wav
644 /usr/share/games/vostrel/data/lander_explode.wav
644 /usr/share/games/vostrel/replays/crash.replay
644 /usr/share/games/vostrel/replays/game.replay
644 /usr/share/games/vostrel/replays/landing.replay
644 /usr/share/mime/packages/vostrel.xml
644 /usr/share/icons/hicolor/scalable/apps/vostrel.svg
644 /usr/share/man/man6/vostrel.6.gz
EOF
LC_ALL=C sort -o "$scratch/expected" "$scratch/expected"
(cd "$root" && find . ! -type d -exec stat -c '%a %n' {} + | sed 's| \./| /|' | LC_ALL=C sort) >"$scratch/installed"
if cmp -s "$scratch/expected" "$scratch/installed"; then
  pass "installed files and modes"
else
  fail "installed files and modes differ (- expected, + installed):"
  diff -u "$scratch/expected" "$scratch/installed" | sed -n '3,$p'
fi
# The directories that are the game's own; the others are the system's.
for dir in lib/games/vostrel share/games/vostrel share/games/vostrel/data share/games/vostrel/replays share/doc/vostrel; do
  mode=$(stat -c %a "$root/usr/$dir")
  [ "$mode" = 755 ] && pass "/usr/$dir is 0755" || fail "/usr/$dir is $mode, not 0755"
done

for gz in "$root/usr/share/man/man6/vostrel.6.gz" "$root/usr/share/doc/vostrel/changelog.gz"; do
  gzip -t "$gz" 2>/dev/null && pass "${gz#"$root"} is valid gzip" || fail "${gz#"$root"} is not valid gzip"
done
if head -n 1 "$launcher" | grep -q '^#!/bin/sh' && sh -n "$launcher"; then
  pass "launcher is a POSIX shell script"
else
  fail "launcher is not a valid /bin/sh script"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  if out=$(desktop-file-validate "$root/usr/share/applications/vostrel.desktop" 2>&1) && [ -z "$out" ]; then
    pass "desktop-file-validate"
  else
    fail "desktop-file-validate: $out"
  fi
else
  echo "skipped: desktop-file-validate (desktop-file-utils is not installed)"
fi
if command -v man >/dev/null 2>&1; then
  if out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
             "$root/usr/share/man/man6/vostrel.6.gz" 2>&1 >/dev/null) && [ -z "$out" ]; then
    pass "manual page formats without warnings"
  else
    fail "manual page: $out"
  fi
fi

# check_user_dir NAME DIR: the game ran in DIR, whose data leads to the
# installed sounds.
check_user_dir() {
  if [ "$game_cwd" = "$2" ]; then
    pass "$1: the game ran in $2"
  else
    fail "$1: the game ran in '$game_cwd', not in '$2'"
  fi
  if [ -L "$2/data" ] && [ "$(readlink "$2/data")" = "$shipped" ] &&
     cmp -s "$2/data/lander_engine.wav" "$shipped/lander_engine.wav" &&
     cmp -s "$2/data/lander_explode.wav" "$shipped/lander_explode.wav"; then
    pass "$1: data links to the installed sounds"
  else
    fail "$1: $2/data does not link to $shipped"
    ls -la "$2" 2>&1 | sed 's/^/    /'
  fi
}

# The default place, with a flight whose name a careless launcher would mangle.
home="$scratch/home one"
mkdir -p "$home"
odd="$scratch/two words *.replay"
cp "$(dirname "$0")/../data/replays/landing.replay" "$odd"
play "$binary" env -u XDG_DATA_HOME HOME="$home" "$launcher" --play "$odd"
expect_clean_exit "HOME only"
check_user_dir "HOME only" "$home/.local/share/vostrel"
expected_argv=$(printf '%s\n' "$binary" --play "$odd")
[ "$game_argv" = "$expected_argv" ] && pass "HOME only: arguments reach the game unchanged" ||
  fail "HOME only: the game got the arguments '$game_argv'"

# The files of --record and --play, named from where the launcher was started,
# reach the game absolute; the flight played is recorded there again.
home="$scratch/home flights"
here="$scratch/where the player is"
mkdir -p "$home" "$here"
here=$(cd "$here" && pwd -P)
cp "$(dirname "$0")/../data/replays/crash.replay" "$here/crash.replay"
cd "$here"
play "$binary" env -u XDG_DATA_HOME HOME="$home" "$launcher" --play crash.replay --record mine.replay
cd - >/dev/null
expect_clean_exit "flights"
expected_argv=$(printf '%s\n' "$binary" --play "$here/crash.replay" --record "$here/mine.replay")
[ "$game_argv" = "$expected_argv" ] && pass "flights: relative files reach the game absolute" ||
  fail "flights: the game got the arguments '$game_argv'"
[ -s "$here/mine.replay" ] && pass "flights: the flight is recorded where the player is" ||
  fail "flights: no $here/mine.replay"

# A flight named alone, and the = forms, are the player's files too.
cd "$here"
play "$binary" env -u XDG_DATA_HOME HOME="$home" "$launcher" crash.replay --record=again.replay
cd - >/dev/null
expect_clean_exit "a lone flight"
expected_argv=$(printf '%s\n' "$binary" "$here/crash.replay" --record="$here/again.replay")
[ "$game_argv" = "$expected_argv" ] && pass "a lone flight: relative files reach the game absolute" ||
  fail "a lone flight: the game got the arguments '$game_argv'"

# --verify's file is the player's too, proved where the player is, with no display
# needed; a damaged link is refused for what it is.
cd "$here"
status=0
env -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=x11 DISPLAY= "$launcher" --verify crash.replay \
  >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
cd - >/dev/null
if [ "$status" -eq 0 ] && [ "$(cat "$scratch/out")" = "seed 2 frames 260 crashed 134 score 0 fuel 960" ]; then
  pass "--verify: a relative file is proved, with no display"
else
  fail "--verify: status $status, standard output: $(cat "$scratch/out"), standard error: $(cat "$scratch/err")"
fi
status=0
(cd "$here" && env -u XDG_DATA_HOME HOME="$home" "$launcher" --verify "x/#flight=@" \
   >"$scratch/out" 2>"$scratch/err" </dev/null) || status=$?
if [ "$status" -eq 2 ] && [ "$(cat "$scratch/err")" = "vostrel: the link's flight is damaged (not base64url)" ]; then
  pass "--verify: a damaged link is refused with its reason"
else
  fail "--verify of a link: status $status, standard error: $(cat "$scratch/err")"
fi

# From the root directory a name is /name, not //name.
status=0
(cd / && env -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$launcher" \
   "no such flight.replay") >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
if [ "$status" -eq 2 ] && grep -q "^vostrel: /no such flight.replay: cannot be opened" "$scratch/err"; then
  pass "from /: the file is named /name"
else
  fail "from /: status $status, standard error: $(cat "$scratch/err")"
fi

# --help and --version answer without a home, making no directory.
for option in --help --version; do
  status=0
  env -u XDG_DATA_HOME HOME="$scratch/no home" "$launcher" "$option" >"$scratch/out" 2>"$scratch/err" </dev/null ||
    status=$?
  if [ "$status" -eq 0 ] && [ -s "$scratch/out" ] && [ ! -s "$scratch/err" ] && [ ! -e "$scratch/no home" ]; then
    pass "$option: answered, nothing made"
  else
    fail "$option: status $status, made '$(ls "$scratch/no home" 2>&1)', standard error: $(cat "$scratch/err")"
  fi
done

# Proving and listing need no home: the launcher makes nothing and the game
# says where the list would be.
status=0
(cd "$here" && env -u XDG_DATA_HOME -u HOME "$launcher" --verify crash.replay) \
  >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
if [ "$status" -eq 0 ] && [ "$(cat "$scratch/out")" = "seed 2 frames 260 crashed 134 score 0 fuel 960" ] &&
   [ ! -s "$scratch/err" ]; then
  pass "--verify without a home: proved"
else
  fail "--verify without a home: status $status, standard error: $(cat "$scratch/err")"
fi
status=0
env -u XDG_DATA_HOME -u HOME "$launcher" --best >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
if [ "$status" -eq 0 ] && [ ! -s "$scratch/out" ] &&
   [ "$(cat "$scratch/err")" = "vostrel: no place for the best flights: neither XDG_DATA_HOME nor HOME is set" ]; then
  pass "--best without a home: no place named"
else
  fail "--best without a home: status $status, standard error: $(cat "$scratch/err")"
fi
for option in --verify=crash.replay --best; do
  status=0
  (cd "$here" && env -u XDG_DATA_HOME HOME="$scratch/no home" "$launcher" "$option") \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
  if [ "$status" -eq 0 ] && [ ! -e "$scratch/no home" ]; then
    pass "$option: nothing made"
  else
    fail "$option: status $status, made '$(ls "$scratch/no home" 2>&1)', standard error: $(cat "$scratch/err")"
  fi
done

# The desktop entry opens flights, which the MIME type names.
grep -q '^MimeType=application/x-vostrel-replay;$' "$root/usr/share/applications/vostrel.desktop" &&
  grep -q '^Exec=vostrel %f$' "$root/usr/share/applications/vostrel.desktop" &&
  grep -q 'type="application/x-vostrel-replay"' "$root/usr/share/mime/packages/vostrel.xml" &&
  pass "desktop entry and MIME type for flights" || fail "desktop entry or MIME type for flights"

# XDG_DATA_HOME wins over HOME.
home="$scratch/home two"
xdg="$scratch/xdg data"
mkdir -p "$home" "$xdg"
play "$binary" env HOME="$home" XDG_DATA_HOME="$xdg" "$launcher"
expect_clean_exit "XDG_DATA_HOME"
check_user_dir "XDG_DATA_HOME" "$xdg/vostrel"
[ ! -e "$home/.local" ] && pass "XDG_DATA_HOME: nothing made under HOME" ||
  fail "XDG_DATA_HOME: $home/.local was made"

# A relative XDG_DATA_HOME is ignored rather than taken from wherever the
# command was started.
home="$scratch/home three"
mkdir -p "$home" "$scratch/cwd"
play "$binary" sh -c 'cd "$1" && shift && exec "$@"' sh "$scratch/cwd" \
  env HOME="$home" XDG_DATA_HOME=relative "$launcher"
expect_clean_exit "relative XDG_DATA_HOME"
check_user_dir "relative XDG_DATA_HOME" "$home/.local/share/vostrel"
[ ! -e "$scratch/cwd/relative" ] && pass "relative XDG_DATA_HOME: nothing made under the working directory" ||
  fail "relative XDG_DATA_HOME: made $scratch/cwd/relative"

# A second start finds everything in place; a link left by an older
# installation is made anew, and the player's screenshots stay.
user_dir="$xdg/vostrel"
rm -f "$user_dir/data"
ln -s "/nonexistent/vostrel/data" "$user_dir/data"
printf 'picture' >"$user_dir/2026_01_02_030405.bmp"
play "$binary" env HOME="$home" XDG_DATA_HOME="$xdg" "$launcher"
expect_clean_exit "stale link"
check_user_dir "stale link" "$user_dir"
[ "$(cat "$user_dir/2026_01_02_030405.bmp" 2>/dev/null)" = picture ] &&
  pass "stale link: the player's screenshot is untouched" || fail "stale link: the player's screenshot is gone"

# A real data directory belongs to the player: kept, and its sounds played.
user_dir="$scratch/own data/vostrel"
mkdir -p "$user_dir/data"
cp "$shipped/lander_engine.wav" "$shipped/lander_explode.wav" "$user_dir/data/"
printf 'notes' >"$user_dir/data/notes.txt"
play "$binary" env HOME="$home" XDG_DATA_HOME="$scratch/own data" "$launcher"
expect_clean_exit "own data directory"
if [ ! -L "$user_dir/data" ] && [ "$(cat "$user_dir/data/notes.txt" 2>/dev/null)" = notes ] &&
   [ -f "$user_dir/data/lander_engine.wav" ] && [ "$game_cwd" = "$user_dir" ]; then
  pass "own data directory: kept and used"
else
  fail "own data directory: replaced or not used"
  ls -la "$user_dir" "$user_dir/data" 2>&1 | sed 's/^/    /'
fi

# Started through a link on PATH elsewhere, it still finds its installation.
mkdir -p "$scratch/bin"
ln -s "$launcher" "$scratch/bin/vostrel"
home="$scratch/home four"
mkdir -p "$home"
play "$binary" env -u XDG_DATA_HOME HOME="$home" PATH="$scratch/bin:$PATH" vostrel
expect_clean_exit "through a link on PATH"
check_user_dir "through a link on PATH" "$home/.local/share/vostrel"

# Without its data the launcher stops with a message and starts nothing.
mv "$shipped" "$scratch/moved data"
status=0
env -u XDG_DATA_HOME HOME="$home" "$launcher" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
mv "$scratch/moved data" "$shipped"
if [ "$status" -eq 1 ] && grep -q "^vostrel: the game's data is missing: " "$scratch/err"; then
  pass "missing data: status 1 with a message"
else
  fail "missing data: status $status, standard error: $(cat "$scratch/err")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all install checks passed"
