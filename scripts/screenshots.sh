#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the four windows under a private Xvfb with openbox, for the README.
#   scripts/screenshots.sh [build/tovra-alarm] [docs/screenshots]
# Needs ImageMagick's `import` (apt-get install imagemagick).
here=$(cd "$(dirname "$0")" && pwd)
out=$(readlink -f "${2:-$here/../docs/screenshots}")
mkdir -p "$out"
command -v import >/dev/null || { echo "ImageMagick's import is needed: apt-get install imagemagick" >&2; exit 1; }
set -- "${1:-$here/../build/tovra-alarm}"
source "$here/../tests/e2e/lib.sh"

shot() { import -frame -window "$1" "$out/$2.png"; echo "$out/$2.png"; }

e2e_start_desktop
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
sleep 2.5
shot "$clock" clock

xdotool mousemove --window "$clock" 14 42 click 1
settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "no settings dialog"
e2e_select_first_alarm "$settings"
sleep 0.3
shot "$settings" settings

e2e_press_test
alarm=$(e2e_wait_window "Tovra Alarm" 5) || e2e_fail "no alarm window"
sleep 1.2
shot "$alarm" alarm
e2e_close_window "Tovra Alarm"
sleep 0.5
e2e_close_window "Tovra Alarm Settings"
sleep 0.5

xdotool mousemove --window "$clock" 74 42 click 1
about=$(e2e_wait_window FR_AboutBox 10) || e2e_fail "no about box"
sleep 0.5
shot "$about" about
e2e_close_window FR_AboutBox
sleep 0.3
e2e_close_window Tovra
e2e_wait_exit 0
