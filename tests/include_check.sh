#!/bin/sh
# Refuses an include that reaches into another room by path: each room's
# headers come through its own public include folder, so that the compiler
# refuses an arrow that runs the wrong way. A path with "../" or "./" in it,
# or one that starts with a folder of the source tree ("desktop/present.h",
# "platform/desktop/present.h"), would walk around that.
#   include_check.sh TOP   (checks TOP/src, TOP/tools, TOP/tests, TOP/bench)
# SDL's own folder name is no room: the stand-ins for its headers carry it.
set -eu
top=$1
rooms="src tools tests bench"

# Every folder name of the tree, and the rooms' top folders themselves.
folders=$(cd "$top" && { for room in $rooms; do [ -d "$room" ] && find "$room" -type d; done; } |
          tr '/' '\n' | grep -vx 'SDL' | sort -u)

status=0
for room in $rooms; do
  [ -d "$top/$room" ] || continue
  # file:line:text of every include with a folder in its path.
  matches=$(cd "$top" && grep -rnE --include='*.c' --include='*.cc' --include='*.cpp' --include='*.h' \
              --include='*.hpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*/' "$room" || true)
  [ -n "$matches" ] || continue
  while IFS= read -r match; do
    path=$(printf '%s\n' "$match" | sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*/\1/')
    first=${path%%/*}
    case "/$path" in
      */../* | */./*)
        echo "$match: a relative path out of the file's own folder"
        status=1
        continue ;;
    esac
    if printf '%s\n' "$folders" | grep -qxF "$first"; then
      echo "$match: another room's header by path; include it by name through its room's library"
      status=1
    fi
  done <<EOF
$matches
EOF
done
exit "$status"
