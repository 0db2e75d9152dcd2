#!/bin/sh
# Every committed flight played on the SDL stand-in gives the committed dump,
# and the SDL build's frame hashes and final frame, byte for byte. The stand-in's
# programs must load no SDL library.
#   standin_replay_test.sh DUMP HASHES FRAME HASHES_SDL FRAME_SDL   (from the source top)
# On sdl12-compat glyphs blend otherwise over non-black pixels, so SDL_gfx's
# frames come from classic SDL there.
set -eu
dump=$1
hashes=$2
frame=$3
hashes_sdl=$4
frame_sdl=$5
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0

sdl() {
  if [ "${VOSTREL_SDL:-}" = compat ]; then
    env -u LD_LIBRARY_PATH "$@"
  else
    "$@"
  fi
}

# Through an emulator's launcher ldd sees a script, and says nothing.
for program in "$dump" "$hashes" "$frame"; do
  if ldd "$program" > "$out/ldd" 2>/dev/null && grep -i 'libSDL' "$out/ldd"; then
    echo "$program: loads SDL"
    status=1
  fi
done

for replay in data/replays/*.replay tests/flights/*.replay; do
  name=$(basename "$replay" .replay)
  alike=yes
  expected=tests/replays/$name.dump
  [ -f "$expected" ] || expected=$(dirname "$replay")/$name.dump
  if ! "$dump" "$replay" > "$out/dump" || ! cmp -s "$out/dump" "$expected"; then
    echo "$replay: dump differs from $expected"
    status=1 alike=no
  fi
  sdl "$hashes_sdl" "$replay" > "$out/sdl"
  "$hashes" "$replay" > "$out/standin"
  frames=$(wc -l < "$out/sdl")
  if [ "$frames" -eq 0 ]; then
    echo "$replay: no frames"
    status=1 alike=no
  elif ! cmp -s "$out/sdl" "$out/standin"; then
    echo "$replay: frames differ (frame, SDL hash, stand-in hash):"
    paste -d ' ' "$out/sdl" "$out/standin" | awk '$2 != $4 { print "  " $1, $2, $4 }' | head -5
    status=1 alike=no
  fi
  sdl "$frame_sdl" "$replay" "$out/sdl.ppm"
  "$frame" "$replay" "$out/standin.ppm"
  if ! cmp -s "$out/sdl.ppm" "$out/standin.ppm"; then
    echo "$replay: final frames differ"
    status=1 alike=no
  fi
  [ "$alike" = no ] || echo "$replay: dump, $frames frames and final frame alike"
done
exit "$status"
