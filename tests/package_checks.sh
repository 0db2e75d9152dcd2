# Checks of a built Debian package, the same for every architecture; sourced
# after headless_game.sh by the package tests.

# check_package DEB VERSION ARCH ROOT READELF: the control fields, the
# contents with their modes and owners, a stripped game, the changelog, and
# lintian. Unpacks the package into ROOT.
check_package() {
  deb=$1
  version=$2
  arch=$3
  root=$4
  readelf=$5

  field Package vostrel
  field Version "$version"
  field Architecture "$arch"
  field Section games
  field Priority optional
  field Maintainer "Vostrel developers <vostrel@example.org>"

  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for library in libsdl1.2debian libsdl-mixer1.2 'libsdl-gfx1.2-[0-9]*' zlib1g 'libstdc++6' libc6; do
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
-rw-r--r-- root/root ./usr/share/games/vostrel/replays/crash.replay
-rw-r--r-- root/root ./usr/share/games/vostrel/replays/game.replay
-rw-r--r-- root/root ./usr/share/games/vostrel/replays/landing.replay
-rw-r--r-- root/root ./usr/share/mime/packages/vostrel.xml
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

  dpkg-deb -x "$deb" "$root"
  if command -v "$readelf" >/dev/null 2>&1; then
    if "$readelf" -S "$root/usr/lib/games/vostrel/vostrel" | grep -q -e '\.symtab' -e '\.debug_'; then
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

  if command -v lintian >/dev/null 2>&1; then
    # Its complaint about being run as root is no finding about the package.
    lintian --tag-display-limit 0 "$deb" 2>&1 |
      grep -v '^running with root privileges is not recommended!$' >"$scratch/lintian"
    echo "lintian:"
    sed 's/^/    /' "$scratch/lintian"
    if grep -q '^[EW]:' "$scratch/lintian"; then
      fail "lintian reports errors or warnings"
    else
      pass "lintian reports no errors and no warnings"
    fi
  else
    echo "skipped: lintian is not installed"
  fi
}

# field NAME EXPECTED: a control field of $deb.
field() {
  value=$(dpkg-deb -f "$deb" "$1")
  [ "$value" = "$2" ] && pass "$1: $value" || fail "$1 is '$value', not '$2'"
}
