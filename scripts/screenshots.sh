#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the four windows under a private Xvfb with openbox, for the README.
#   scripts/screenshots.sh [build/tovra-alarm] [docs/screenshots]
# With SCALE=2 the program runs at QT_SCALE_FACTOR 2 and the files are named clock@2x.png and so on.
# With SHOT_LANGUAGE=de or fr the windows are shown in that language (give it an output folder of its own).
# Needs ImageMagick's `import` (apt-get install imagemagick).
here=$(cd "$(dirname "$0")" && pwd)
out=$(readlink -f "${2:-$here/../docs/screenshots}")
mkdir -p "$out"
command -v import >/dev/null || { echo "ImageMagick's import is needed: apt-get install imagemagick" >&2; exit 1; }
set -- "${1:-$here/../build/tovra-alarm}"
source "$here/../tests/e2e/tray_lib.sh"

scale=${SCALE:-1}
export LANGUAGE=${SHOT_LANGUAGE:-en}
case $LANGUAGE in
de) settings_title="Tovra Alarm – Einstellungen" ;;
fr) settings_title="Paramètres de Tovra Alarm" ;;
*) settings_title="Tovra Alarm Settings" ;;
esac
suffix=
[ "$scale" = 1 ] || suffix="@${scale}x"
shot() { import -frame -window "$1" "$out/$2$suffix.png"; echo "$out/$2$suffix.png"; }
# A click on the clock window at a point of its design, in the screen's pixels.
click_clock() { xdotool mousemove --window "$clock" "$(($1 * scale))" "$(($2 * scale))" click 1; }

e2e_start_desktop
e2e_start_tray
e2e_start_app QT_SCALE_FACTOR="$scale"
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
sleep 2.5
shot "$clock" clock

click_clock 14 42
settings=$(e2e_wait_window "$settings_title" 10) || e2e_fail "no settings dialog"
e2e_select_first_alarm "$settings"
sleep 0.3
shot "$settings" settings

e2e_press_test
alarm=$(e2e_wait_window "Tovra Alarm" 5) || e2e_fail "no alarm window"
sleep 1.2
shot "$alarm" alarm
e2e_close_window "Tovra Alarm"
sleep 0.5
e2e_close_window "$settings_title"
sleep 0.5

click_clock 74 42
about=$(e2e_wait_window FR_AboutBox 10) || e2e_fail "no about box"
sleep 0.5
shot "$about" about
e2e_close_window FR_AboutBox
sleep 0.3

# The tray menu, with the panel it opens from: a part of the screen, as the menu is no window of its own.
read -r icon x y < <(e2e_tray_icon) || e2e_fail "the icon did not dock"
xdotool mousemove "$x" "$y" click 3
menu=$(e2e_wait_popup "$icon") || e2e_fail "no tray menu"
xdotool mousemove 10 1000 # no item highlighted
sleep 0.5
read -r mx my mw mh < <(xwininfo -id "$menu" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
read -r px pw < <(xwininfo -id "$E2E_TRAY" | awk '/Absolute upper-left X/ {x = $NF} /Width:/ {w = $NF} END {print x, w}')
left=$(( mx < px ? mx : px ))
right=$(( mx + mw > px + pw ? mx + mw : px + pw ))
import -window root "$E2E_TMP/root.png"
convert "$E2E_TMP/root.png" -crop "$((right - left))x$((my + mh + 4))+$left+0" +repage "$out/tray-menu$suffix.png"
echo "$out/tray-menu$suffix.png"
xdotool key Escape
sleep 0.3
e2e_close_window Tovra
e2e_wait_exit 0
