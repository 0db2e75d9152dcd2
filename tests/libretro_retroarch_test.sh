#!/bin/sh
# Debian's RetroArch loads the core under Xvfb with each committed flight as
# content, runs it for the flight's length and takes a screenshot of the
# core's own picture; it must be replay_frame's picture of the last frame.
#   libretro_retroarch_test.sh CORE.so INFO_DIR REPLAY_FRAME
# Skipped (77) when retroarch or xvfb-run is missing: scripts/setup installs
# them. Skipped on sdl12-compat too: RetroArch and the core use no SDL 1.2, so
# that leg would run the same programs again.
set -eu
core=$1 info=$2 replay_frame=$3
[ "${VOSTREL_SDL:-}" != compat ] || { echo "RetroArch and the core use no SDL 1.2: nothing new on sdl12-compat"; exit 77; }
command -v retroarch >/dev/null 2>&1 || { echo "retroarch is not installed"; exit 77; }
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/saves" "$work/states" "$work/shots" "$work/system"
cat > "$work/retroarch.cfg" <<CFG
video_driver = "gl"
video_gpu_screenshot = "false"
video_vsync = "false"
audio_driver = "null"
audio_enable = "false"
input_driver = "null"
menu_driver = "null"
config_save_on_exit = "false"
libretro_info_path = "$info"
savefile_directory = "$work/saves"
savestate_directory = "$work/states"
screenshot_directory = "$work/shots"
system_directory = "$work/system"
video_font_enable = "false"
notification_show_screenshot = "false"
CFG
status=0
for flight in data/replays/*.replay tests/flights/*.replay; do
  frames=$(($(wc -l < "$flight") - 2))
  rm -f "$work/shot.png"
  # One more frame than the flight's: an ended flight keeps its last picture.
  HOME="$work" xvfb-run -a -s "-screen 0 640x480x24" retroarch --config "$work/retroarch.cfg" -L "$core" "$flight" \
    --max-frames=$((frames + 1)) --max-frames-ss --max-frames-ss-path="$work/shot.png" \
    > "$work/retroarch.log" 2>&1 || true
  "$replay_frame" "$flight" "$work/reference.ppm"
  if [ ! -f "$work/shot.png" ]; then
    echo "$flight: RetroArch took no screenshot"; tail -20 "$work/retroarch.log"; status=1; continue
  fi
  if python3 "$(dirname "$0")/png_equals_ppm.py" "$work/shot.png" "$work/reference.ppm"; then
    echo "$flight: RetroArch's screenshot is replay_frame's picture"
  else
    status=1
  fi
done
exit $status
