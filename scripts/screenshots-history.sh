#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the History window over a month of made-up history, under a private Xvfb with
# openbox, for the README: history.png (the last 7 days) and history-month.png (the last 30).
#   scripts/screenshots-history.sh [build/tovra-alarm] [docs/screenshots]
# With SCALE=2 the program runs at QT_SCALE_FACTOR 2 and the files are named history@2x.png and so on.
# With SHOT_LANGUAGE=de or fr the windows are shown in that language (give it an output folder of its own).
# Needs ImageMagick's `import` (apt-get install imagemagick).
here=$(cd "$(dirname "$0")" && pwd)
out=$(readlink -f "${2:-$here/../docs/screenshots}")
mkdir -p "$out"
command -v import >/dev/null || { echo "ImageMagick's import is needed: apt-get install imagemagick" >&2; exit 1; }
set -- "${1:-$here/../build/tovra-alarm}"
source "$here/../tests/e2e/lib.sh"

scale=${SCALE:-1}
suffix=
[ "$scale" = 1 ] || suffix="@${scale}x"
shot() { import -frame -window "$1" "$out/$2$suffix.png"; echo "$out/$2$suffix.png"; }

# A month of workdays: breaks every so often, some postponed, a few closed by the count-down.
history="$HOME/.local/state/tovra-alarm/history"
mkdir -p "$(dirname "$history")"
for ago in $(seq 29 -1 0); do
    day=$(date -d "-$ago days" +%F)
    [ "$(date -d "$day" +%u)" -le 5 ] || continue
    for hour in $(seq 9 $((12 + (ago * 7) % 5))); do
        at() { date -d "$day $hour:$1" +%Y-%m-%dT%H:%M:%S%:z; }
        printf '%s\tfired\tTime to stretch\t\n' "$(at 00)"
        case $(((ago * 3 + hour) % 7)) in
        0) printf '%s\tpostponed\tTime to stretch\t5\n%s\tok\tTime to stretch\t\n' "$(at 01)" "$(at 06)" ;;
        1) printf '%s\tauto-dismissed\tTime to stretch\t\n' "$(at 01)" ;;
        2) printf '%s\tskipped-away\tTime to stretch\t\n' "$(at 30)" ;;
        *) printf '%s\tok\tTime to stretch\t\n' "$(at 01)" ;;
        esac
    done
done >"$history"

e2e_start_desktop
export LANGUAGE=${SHOT_LANGUAGE:-en}
# The window's title and the menu item's key in that language ("&Verlauf", "&Historique", "&History").
case $LANGUAGE in de) history_title=Verlauf history_key=v ;; fr) history_title=Historique history_key=h ;;
*) history_title=History history_key=h ;; esac
e2e_start_app QT_SCALE_FACTOR="$scale"
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
sleep 2
xdotool mousemove --window "$clock" "$((40 * scale))" "$((20 * scale))" click 3
sleep 0.5
xdotool key "$history_key"
window=$(e2e_wait_window "$history_title" 10) || e2e_fail "the menu's History opened no window"
sleep 0.8
shot "$window" history
xdotool key ctrl+Tab
sleep 0.5
shot "$window" history-month
e2e_close_window "$history_title"
sleep 0.3
e2e_close_window Tovra
e2e_wait_exit 0
