#!/bin/sh
# Builds the Debian package of the libretro core in Debian's layout:
#   make-deb.sh CORE.so INFO CHANGELOG COPYRIGHT VERSION OUT_DIR
# $VOSTREL_DEB_ARCH and $VOSTREL_DEB_MULTIARCH name the target's architecture
# and multiarch triplet for a cross build; empty or unset, this machine's.
# $VOSTREL_DEB_STRIP is the target's strip, $VOSTREL_DEB_LIBDIRS the sysroot's
# library directories (colon-separated) whose DEBIAN/ tell the dependencies.
set -eu
core=$1 info=$2 changelog=$3 copyright=$4 version=$5 out=$6
arch=${VOSTREL_DEB_ARCH:-$(dpkg --print-architecture)}
multiarch=${VOSTREL_DEB_MULTIARCH:-$(dpkg-architecture -q DEB_HOST_MULTIARCH)}
stage=$out/vostrel-libretro
rm -rf "$stage"
umask 022
mkdir -p "$stage/DEBIAN" "$stage/usr/lib/$multiarch/libretro" "$stage/usr/share/libretro/info" \
  "$stage/usr/share/doc/vostrel-libretro"
install -m 0644 "$core" "$stage/usr/lib/$multiarch/libretro/vostrel_libretro.so"
${VOSTREL_DEB_STRIP:-strip} --strip-unneeded --remove-section=.comment --remove-section=.note \
  "$stage/usr/lib/$multiarch/libretro/vostrel_libretro.so"
install -m 0644 "$info" "$stage/usr/share/libretro/info/vostrel_libretro.info"
install -m 0644 "$copyright" "$stage/usr/share/doc/vostrel-libretro/copyright"
gzip -9n < "$changelog" > "$stage/usr/share/doc/vostrel-libretro/changelog.gz"
chmod 0644 "$stage/usr/share/doc/vostrel-libretro/changelog.gz"
# Depends from the libraries that the core links, as dpkg-shlibdeps sees them.
mkdir -p "$stage/debian"
printf 'Source: vostrel\n\nPackage: vostrel-libretro\nArchitecture: any\n' > "$stage/debian/control"
libdirs=""
for dir in $(echo "${VOSTREL_DEB_LIBDIRS:-}" | tr ':' ' '); do libdirs="$libdirs -l$dir"; done
depends=$(cd "$stage" && DEB_HOST_ARCH=$arch dpkg-shlibdeps $libdirs -O "usr/lib/$multiarch/libretro/vostrel_libretro.so" \
  2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make-deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
rm -rf "$stage/debian"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat > "$stage/DEBIAN/control" <<CONTROL
Package: vostrel-libretro
Version: $version
Architecture: $arch
Maintainer: Vostrel developers <vostrel@example.org>
Installed-Size: $size
Depends: $depends
Section: games
Priority: optional
Multi-Arch: same
Homepage: https://example.org/vostrel
Description: vector-graphics lander game as a libretro core
 The game Vostrel for RetroArch and other libretro front ends: started
 without content it shows the title and then a game, played with the
 RetroPad; a recorded flight (.replay) given as content is shown as the
 game plays it. Its save states are exact, so rewind, run-ahead and
 netplay work.
CONTROL
dpkg-deb --root-owner-group -Zxz --build "$stage" "$out/vostrel-libretro_${version}_${arch}.deb" >/dev/null
echo "$out/vostrel-libretro_${version}_${arch}.deb"
