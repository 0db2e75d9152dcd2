# Helpers for the shell tests that start an installed game; sourced, not run.
# The caller sets `scratch` (a private temporary directory) before use.

failures=0

fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

pass() {
  printf 'ok: %s\n' "$*"
}

# Whether process $1 has ended (gone, or a zombie waiting to be reaped).
exited() {
  [ ! -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

# Whether process $1 is the program $2 and has a SIGTERM handler: SDL installs
# its quit handler during start-up, and a signal before that kills the game.
game_ready() {
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$2" ] || return 1
  mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) || return 1
  [ ${#mask} -ge 4 ] || return 1
  low=${mask#"${mask%????}"}
  [ $((0x$low >> 14 & 1)) -eq 1 ]
}

# play BINARY COMMAND [ARG...]: runs COMMAND headless, waits until it has
# become the game BINARY, lets it run for a second and asks it to quit with
# SIGTERM as a session manager would. Sets: status (exit status), err (file
# with its standard error), game_cwd (its working directory, empty if it never
# became the game) and game_argv (its arguments, one a line).
play() {
  binary=$1
  shift
  err=$scratch/stderr.$$
  # Xlib keeps a few locale strings to the end; LeakSanitizer in a sanitized
  # build would count them against the game.
  printf 'leak:libX11.so\n' >"$scratch/lsan.supp"
  LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0:suppressions=\"$scratch/lsan.supp\" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $session "$@" </dev/null >"$scratch/stdout.$$" 2>"$err" &
  pid=$!
  game_cwd=
  game_argv=
  tries=0
  while ! exited "$pid" && ! game_ready "$pid" "$binary" && [ $tries -lt 200 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if ! exited "$pid" && game_ready "$pid" "$binary"; then
    game_cwd=$(readlink "/proc/$pid/cwd")
    game_argv=$(tr '\0' '\n' <"/proc/$pid/cmdline")
    sleep 1
    kill -TERM "$pid" 2>/dev/null || true
  fi
  tries=0
  while ! exited "$pid" && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if ! exited "$pid"; then
    printf 'the game did not end within 10 s of SIGTERM; killing it\n'
    kill -KILL "$pid" 2>/dev/null || true
  fi
  status=0
  wait "$pid" || status=$?
  end_game_group
}

# A launcher that forks instead of replacing itself would leave the game
# running; its own session lets everything it started be ended by one id.
session=
command -v setsid >/dev/null 2>&1 && session=setsid
pid=

# The shell's kill takes no process group, so the group's members are looked
# up one by one (the fifth field of /proc/PID/stat, past the command name).
end_game_group() {
  [ -n "$session" ] && [ -n "$pid" ] || return 0
  for stat in /proc/[0-9]*/stat; do
    fields=$(sed 's/.*) //' "$stat" 2>/dev/null) || continue
    set -- $fields
    member=${stat#/proc/}
    [ "${3:-}" = "$pid" ] && kill -KILL "${member%/stat}" 2>/dev/null
  done
  return 0
}

# Checks a run that should have ended normally: status 0 and exactly "Bye!\n".
expect_clean_exit() {
  printf 'Bye!\n' >"$scratch/bye"
  if [ "$status" -eq 0 ] && cmp -s "$scratch/bye" "$err"; then
    pass "$1: status 0 and \"Bye!\" on standard error"
  else
    fail "$1: status $status, standard error:"
    sed 's/^/    /' "$err"
  fi
}
