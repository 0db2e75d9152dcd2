#!/bin/sh
# Builds the Debian package with CPack into a scratch directory and checks it
# as a packager would: control fields, contents, stripping, lintian, and a
# start of the packaged game.
# Usage: package_test.sh BUILD_DIR CPACK VERSION
set -u
build=$1
cpack=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/headless_game.sh"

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

# field NAME EXPECTED
field() {
  value=$(dpkg-deb -f "$deb" "$1")
  [ "$value" = "$2" ] && pass "$1: $value" || fail "$1 is '$value', not '$2'"
}
field Package vostrel
field Version "$version"
field Architecture "$arch"
field Section games
field Priority optional
field Maintainer "Vostrel developers <vostrel@example.org>"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libsdl1.2debian libsdl-mixer1.2 'libsdl-gfx1.2-[0-9]*' 'libstdc++6' libc6; do
  if printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -q "^$library\( \|$\)"; then
    pass "Depends names $library"
  else
    fail "Depends does not name $library"
  fi
done

# Every entry with its mode and owner: files as listed, directories 0755.
dpkg-deb -c "$deb" >"$scratch/listing"
awk '$1 !~ /^d/ { print $1, $2, $6 }' "$scratch/listing" | LC_ALL=C sort >"$scratch/files"
cat >"$scratch/expected" <<'EOF'
-rw-r--r-- root/root ./usr/share/applications/vostrel.desktop
-rw-r--r-- root/root ./usr/share/doc/vostrel/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/vostrel/copyright
-rw-r--r-- root/root ./usr/share/games/vostrel/data/lander_engine.wav
-rw-r--r-- root/root ./usr/share/games/vostrel/data/lander_explode.wav
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/vostrel.svg
-rw-r--r-- root/root ./usr/share/man/man6/vostrel.6.gz
-rwxr-xr-x root/root ./usr/games/vostrel
-rwxr-xr-x root/root ./usr/lib/games/vostrel/vostrel
EOF
LC_ALL=C sort -o "$scratch/expected" "$scratch/expected"
if cmp -s "$scratch/expected" "$scratch/files"; then
  pass "package contents, modes and owners"
else
  fail "package contents differ (- expected, + packaged):"
  diff -u "$scratch/expected" "$scratch/files" | sed -n '3,$p'
fi
bad_dirs=$(awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' "$scratch/listing")
[ -z "$bad_dirs" ] && pass "directories are 0755 root/root" || fail "directories: $bad_dirs"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
binary=$root/usr/lib/games/vostrel/vostrel
if command -v readelf >/dev/null 2>&1; then
  if readelf -S "$binary" | grep -q -e '\.symtab' -e '\.debug_'; then
    fail "the packaged game is not stripped"
  else
    pass "the packaged game is stripped"
  fi
fi
if command -v zcat >/dev/null 2>&1 &&
   zcat "$root/usr/share/doc/vostrel/changelog.gz" | head -n 1 | grep -q "^vostrel ($version) "; then
  pass "changelog starts with version $version"
else
  fail "changelog.gz does not start with 'vostrel ($version)'"
fi

# The packaged tree runs as it is, stripped binary and all.
home="$scratch/home"
mkdir -p "$home"
play "$binary" env -u XDG_DATA_HOME HOME="$home" "$root/usr/games/vostrel"
expect_clean_exit "packaged game"
[ -L "$home/.local/share/vostrel/data" ] && pass "packaged game: per-user directory made" ||
  fail "packaged game: no $home/.local/share/vostrel/data"

if command -v lintian >/dev/null 2>&1; then
  lintian --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1
  echo "lintian:"
  sed 's/^/    /' "$scratch/lintian"
  if grep -q '^E:' "$scratch/lintian"; then
    fail "lintian reports errors"
  else
    pass "lintian reports no errors"
  fi
else
  echo "skipped: lintian is not installed"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all package checks passed"
