# Shell functions shared by the sysroot scripts (sourced, not run): a private
# apt that reads the machine's own Debian sources but keeps its lists, cache and
# package state under a directory of ours, so no root is needed and the
# machine's apt is left alone.

# Prints "uris|suite|signed-by" for every deb source of the machine whose suite
# is one of those given; deb822 files first, then the one-line lists.
private_apt_sources() {
  want="$*"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v want="$want" '
      BEGIN { split(want, w, " "); for (i in w) wanted[w[i]] = 1 }
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "") {
          n = split(suites, s, " ")
          for (i = 1; i <= n; i++)
            if (s[i] in wanted)
              print uris "|" s[i] "|" keys
        }
        types = uris = suites = keys = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { next }
      { field = tolower($1); $1 = ""; sub(/^ +/, "") }
      field == "types:" { types = $0 }
      field == "uris:" { uris = $0 }
      field == "suites:" { suites = $0 }
      field == "signed-by:" { keys = $0 }
      END { flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v want="$want" '
      BEGIN { split(want, w, " "); for (i in w) wanted[w[i]] = 1 }
      $1 != "deb" { next }
      {
        i = 2; keys = ""
        if ($2 ~ /^\[/) {
          for (; i <= NF; i++) {
            if ($i ~ /^\[?signed-by=/) { keys = $i; sub(/^\[?signed-by=/, "", keys); sub(/\]$/, "", keys) }
            if ($i ~ /\]$/) { i++; break }
          }
        }
        if ($(i + 1) in wanted) print $i "|" $(i + 1) "|" keys
      }' "$file"
  done | sort -u
}

# Sets up the private apt in DIR for architecture ARCH, taking the installed
# packages from STATUS (an empty file: nothing installed) and the sources from
# SOURCES (lines of private_apt_sources), and exports APT_CONFIG for it.
private_apt_prepare() {
  dir=$1 arch=$2 status=$3 sources=$4
  mkdir -p "$dir/state/lists/partial" "$dir/cache/archives/partial" "$dir/etc/apt.conf.d" \
    "$dir/etc/sources.list.d" "$dir/etc/preferences.d" || return 1
  rm -f "$dir"/etc/sources.list.d/*.sources
  cp "$status" "$dir/state/status" || return 1

  echo "$sources" | while IFS='|' read -r uris suite keys; do
    echo "Types: deb"
    echo "URIs: $uris"
    echo "Suites: $suite"
    echo "Components: main"
    [ -z "$keys" ] || echo "Signed-By: $keys"
    echo
  done >"$dir/etc/sources.list.d/private.sources"

  # Nothing of the machine's own apt configuration comes in but its keyrings.
  cat >"$dir/apt.conf" <<EOF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
APT::Install-Recommends "false";
APT::Sandbox::User "$(id -un)";
Acquire::Languages "none";
Dir::State "$dir/state";
Dir::State::status "$dir/state/status";
Dir::Cache "$dir/cache";
Dir::Etc::main "/dev/null";
Dir::Etc::parts "$dir/etc/apt.conf.d";
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$dir/etc/sources.list.d";
Dir::Etc::preferences "/dev/null";
Dir::Etc::preferencesparts "$dir/etc/preferences.d";
Dir::Log "$dir/log";
Debug::NoLocking "true";
EOF
  APT_CONFIG="$dir/apt.conf"
  export APT_CONFIG
}

# Unpacks every downloaded package of the private apt in DIR into SYSROOT,
# afresh, so that nothing of an earlier, different set remains; prints the count.
private_apt_unpack() {
  dir=$1 sysroot=$2
  find "$sysroot" -mindepth 1 -maxdepth 1 ! -name "$(basename "$dir")" -exec rm -rf {} + || return 1
  count=0
  for deb in "$dir"/cache/archives/*.deb; do
    [ -f "$deb" ] || continue
    dpkg-deb -x "$deb" "$sysroot" || { echo "cannot unpack $deb" >&2; return 1; }
    count=$((count + 1))
  done
  echo "$count"
}
