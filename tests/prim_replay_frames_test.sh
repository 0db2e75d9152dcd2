#!/bin/sh
# Every frame of every committed replay, drawn by SDL_gfx and by the game's own
# primitives, hashes the same.
#   prim_replay_frames_test.sh FRAME_HASHES FRAME_HASHES_PRIM   (from the source top)
# On sdl12-compat glyphs blend otherwise over non-black pixels, so SDL_gfx's
# frames come from classic SDL there: ours are the same on both.
set -eu
gfx=$1
prim=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for replay in data/replays/*.replay; do
  if [ "${VOSTREL_SDL:-}" = compat ]; then
    env -u LD_LIBRARY_PATH "$gfx" "$replay" > "$out/gfx"
  else
    "$gfx" "$replay" > "$out/gfx"
  fi
  "$prim" "$replay" > "$out/prim"
  frames=$(wc -l < "$out/gfx")
  if [ "$frames" -eq 0 ]; then
    echo "$replay: no frames"
    status=1
  elif ! cmp -s "$out/gfx" "$out/prim"; then
    echo "$replay: frames differ (frame, SDL_gfx hash, own hash):"
    paste -d ' ' "$out/gfx" "$out/prim" | awk '$2 != $4 { print "  " $1, $2, $4 }' | head -5
    status=1
  else
    echo "$replay: $frames frames alike"
  fi
done
exit "$status"
