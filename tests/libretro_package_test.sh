#!/bin/sh
# The core's Debian package: Debian's layout, no SDL library among its
# dependencies, and nothing that lintian objects to.
#   libretro_package_test.sh CMAKE BINARY_DIR VERSION
set -eu
cmake=$1 bin=$2 version=$3
"$cmake" --build "$bin" --target vostrel_libretro_deb >/dev/null
deb=$bin/vostrel-libretro_${version}_$(dpkg --print-architecture).deb
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)
status=0
for path in "./usr/lib/$multiarch/libretro/vostrel_libretro.so" ./usr/share/libretro/info/vostrel_libretro.info \
            ./usr/share/doc/vostrel-libretro/copyright ./usr/share/doc/vostrel-libretro/changelog.gz; do
  dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -qx "$path" || { echo "$deb lacks $path"; status=1; }
done
if dpkg-deb -f "$deb" Depends | grep -qi sdl; then
  echo "the core depends on SDL: $(dpkg-deb -f "$deb" Depends)"
  status=1
fi
if command -v lintian >/dev/null 2>&1; then
  tags=$(lintian --tag-display-limit 0 "$deb" 2>/dev/null || true)
  [ -z "$tags" ] || { echo "lintian says:"; echo "$tags"; status=1; }
else
  echo "lintian is not installed: its check is left out"
fi
exit $status
