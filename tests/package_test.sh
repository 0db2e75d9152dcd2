#!/bin/sh
# Builds the Debian package with CPack into a scratch directory and checks it
# as a packager would (package_checks.sh: control fields, contents, stripping,
# lintian), then starts the packaged game.
# Usage: package_test.sh BUILD_DIR CPACK VERSION
set -u
build=$1
cpack=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/headless_game.sh"
. "$here/package_checks.sh"

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "SKIP: dpkg-deb is missing (install dpkg), so no Debian package can be checked"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vostrel package.XXXXXX") || exit 1
trap 'end_game_group; rm -rf -- "$scratch"' EXIT
scratch=$(cd "$scratch" && pwd -P)

# Under a tight umask, as some builders keep, the package must still open to all.
if ! (umask 027 && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
arch=$(dpkg --print-architecture 2>/dev/null || dpkg-deb -f "$(ls "$scratch"/out/*.deb | head -n 1)" Architecture)
deb=$scratch/out/vostrel_${version}_$arch.deb
if [ ! -f "$deb" ]; then
  echo "FAIL: no $(basename "$deb"); cpack made:"
  ls "$scratch/out"
  exit 1
fi
pass "cpack made $(basename "$deb")"

root=$scratch/root
check_package "$deb" "$version" "$arch" "$root" readelf
binary=$root/usr/lib/games/vostrel/vostrel

# The packaged tree runs as it is, stripped binary and all.
home="$scratch/home"
mkdir -p "$home"
play "$binary" env -u XDG_DATA_HOME HOME="$home" "$root/usr/games/vostrel"
expect_clean_exit "packaged game"
[ -L "$home/.local/share/vostrel/data" ] && pass "packaged game: per-user directory made" ||
  fail "packaged game: no $home/.local/share/vostrel/data"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all package checks passed"
