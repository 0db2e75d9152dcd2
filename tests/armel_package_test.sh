#!/bin/sh
# Builds the armel package of a cross build with CPack and checks it as the
# native package test does (package_checks.sh), then as only the device can
# tell: a 32-bit ARMv5TE soft-float game, dependencies that Debian's armel
# packages satisfy, and a start of the packaged launcher's game under qemu-arm
# emulating an ARM926, over a copy of the sysroot with the package unpacked.
# Usage: armel_package_test.sh BUILD_DIR CPACK VERSION SYSROOT READELF
set -u
build=$1
cpack=$2
version=$3
sysroot=$4
readelf=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/headless_game.sh"
. "$here/package_checks.sh"

for program in dpkg-deb qemu-arm; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "SKIP: $program is missing, so the armel package cannot be checked"
    exit 77
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vostrel armel package.XXXXXX") || exit 1
trap 'end_game_group; rm -rf -- "$scratch"' EXIT
scratch=$(cd "$scratch" && pwd -P)

if ! (umask 027 && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
deb=$scratch/out/vostrel_${version}_armel.deb
if [ ! -f "$deb" ]; then
  echo "FAIL: no $(basename "$deb"); cpack made:"
  ls "$scratch/out"
  exit 1
fi
pass "cpack made $(basename "$deb")"

# Hard links make the copy cheap; the package adds files and replaces none.
root=$scratch/root
if ! cp -al "$sysroot" "$root" 2>/dev/null; then
  rm -rf -- "$root"
  cp -a "$sysroot" "$root" || { echo "FAIL: cannot copy $sysroot"; exit 1; }
fi
rm -rf -- "$root/.apt"
check_package "$deb" "$version" armel "$root" "$readelf"
binary=$root/usr/lib/games/vostrel/vostrel

# Every dependency is an armel package that tools/armel-sysroot fetched, in a
# version that satisfies it: worked out for armel, not this machine.
dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/^ *//; s/ *$//' | grep . >"$scratch/depends"
while read -r name relation; do
  control=$sysroot/.control/$name/control
  if [ ! -f "$control" ]; then
    fail "Depends names $name, which is no package of the armel sysroot"
    continue
  fi
  have=$(sed -n 's/^Version: //p' "$control")
  package_arch=$(sed -n 's/^Architecture: //p' "$control")
  op=$(printf '%s\n' "$relation" | sed -n 's/^(\([<>=]*\) .*)$/\1/p')
  wanted=$(printf '%s\n' "$relation" | sed -n 's/^([<>=]* \(.*\))$/\1/p')
  if [ "$package_arch" != armel ] && [ "$package_arch" != all ]; then
    fail "Depends: $name in the sysroot is for $package_arch"
  elif [ -n "$relation" ] && ! dpkg --compare-versions "$have" "$op" "$wanted"; then
    fail "Depends: $name $relation, but armel has $have"
  else
    pass "Depends: $name $relation, satisfied by armel's $have"
  fi
done <"$scratch/depends"

# The device's ABI: 32-bit ARM, EABI 5 with soft-float, ARMv5TE, nothing that
# passes arguments in VFP registers.
header=$("$readelf" -h "$binary")
attributes=$("$readelf" -A "$binary")
printf '%s\n' "$header" | grep -q '^ *Class: *ELF32$' && pass "the game is a 32-bit ELF" ||
  fail "the game is not a 32-bit ELF: $(printf '%s\n' "$header" | grep Class:)"
printf '%s\n' "$header" | grep -q '^ *Machine: *ARM$' && pass "the game is for ARM" ||
  fail "the game is not for ARM: $(printf '%s\n' "$header" | grep Machine:)"
flags=$(printf '%s\n' "$header" | sed -n 's/^ *Flags: *//p')
case $flags in
  *"Version5 EABI"*"soft-float ABI"*) pass "ELF flags: $flags" ;;
  *) fail "ELF flags are '$flags', not EABI 5 with the soft-float ABI" ;;
esac
printf '%s\n' "$attributes" | grep -q '^ *Tag_CPU_arch: v5TE$' && pass "built for ARMv5TE" ||
  fail "not built for ARMv5TE: $(printf '%s\n' "$attributes" | grep Tag_CPU_arch:)"
if printf '%s\n' "$attributes" | grep -q 'Tag_ABI_VFP_args: VFP registers'; then
  fail "the game passes floating-point arguments in VFP registers"
else
  pass "no floating-point arguments in VFP registers"
fi

# This machine runs no ARM program by itself (no binfmt_misc handler is set up
# here), so a script in the game's place hands the packaged game to qemu-arm as
# such a handler would; the launcher is the packaged one, unchanged. The game
# loads its libraries from the copy of the sysroot, and qemu logs its system
# calls, which tell when it can take SIGTERM.
qemu_log=$scratch/qemu.log
mv "$binary" "$binary.armel"
cat >"$binary" <<EOF
#!/bin/sh
exec qemu-arm -L '$root' -cpu arm926 -0 "\$0" -d strace -D '$qemu_log' "\$0.armel" "\$@"
EOF
chmod 755 "$binary"

# qemu-arm catches every signal from its first instant, and /proc shows it, not
# the game: the game is ready once its own SIGTERM handler is in place.
game_ready() {
  grep -q '^[0-9]* rt_sigaction(SIGTERM,0x[0-9a-f]*,.*) = 0$' "$qemu_log" 2>/dev/null
}

home="$scratch/home"
mkdir -p "$home"
play "$binary" env -u XDG_DATA_HOME HOME="$home" "$root/usr/games/vostrel"
expect_clean_exit "packaged game under qemu-arm"
user_dir=$home/.local/share/vostrel
[ "$game_cwd" = "$user_dir" ] && pass "packaged game: ran in $user_dir" ||
  fail "packaged game: ran in '$game_cwd', not in $user_dir"
shipped=$root/usr/share/games/vostrel/data
if [ -L "$user_dir/data" ] && [ "$(readlink "$user_dir/data")" = "$shipped" ]; then
  pass "packaged game: per-user directory made, data links to the packaged sounds"
else
  fail "packaged game: $user_dir/data does not link to $shipped"
  ls -la "$user_dir" 2>&1 | sed 's/^/    /'
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all armel package checks passed"
