#!/bin/sh
# Every frame of every committed replay, drawn by SDL_gfx and by the game's own
# primitives, hashes the same.
#   prim_replay_frames_test.sh FRAME_HASHES FRAME_HASHES_PRIM   (from the source top)
set -eu
gfx=$1
prim=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for replay in tests/replays/*.replay; do
  "$gfx" "$replay" > "$out/gfx"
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
