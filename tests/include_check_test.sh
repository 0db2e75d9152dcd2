#!/bin/sh
# include_check.sh on a small tree of rooms, one planted include at a time:
# it must refuse each reach into another room and let each plain include be.
#   include_check_test.sh INCLUDE_CHECK
set -eu
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/game" "$tree/src/prim/sdl_gfx_shim/SDL" "$tree/src/platform/desktop" "$tree/tools" \
         "$tree/tests" "$tree/bench"

status=0
# file|include line|expected (refused or accepted)
while IFS='|' read -r file line expected; do
  [ -n "$file" ] || continue
  printf '%s\n' "$line" > "$tree/$file"
  if sh "$check" "$tree" > "$tree/out" 2>&1; then got=accepted; else got=refused; fi
  rm "$tree/$file"
  if [ "$got" != "$expected" ]; then
    echo "$file: $line: $got, expected $expected"
    sed 's/^/  /' "$tree/out"
    status=1
  fi
done <<'EOF'
src/game/a.cpp|#include "../prim/prim.h"|refused
src/game/a.cpp|#include "./draw.h"|refused
tests/a_test.cpp|#include "../src/game/game.h"|refused
src/game/a.cpp|#include "platform/desktop/present.h"|refused
src/platform/desktop/a.cpp|#include "desktop/present.h"|refused
bench/a.cpp|#include "prim/prim.h"|refused
tools/a.cpp|#include <game/game.h>|refused
tests/a.h|  #  include "src/game/game.h"|refused
src/game/a.cpp|#include "game.h"|accepted
src/game/a.cpp|#include <SDL/SDL_gfxPrimitives.h>|accepted
tests/a_test.cpp|#include <sys/stat.h>|accepted
tools/a.cpp|// "../prim/prim.h" is no include|accepted
EOF
# The tree is clean again: nothing left behind to refuse.
sh "$check" "$tree" || status=1
exit "$status"
