#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots for the README of the clock window while an alarm is held by a call (a private
# PulseAudio server with a null source, and parecord recording from it), and of the heads-up.
#   scripts/screenshots-held.sh [build/tovra-alarm] [docs/screenshots]
# With SCALE=2 the program runs at QT_SCALE_FACTOR 2 and the files are named clock-held@2x.png and
# heads-up@2x.png.
# With SHOT_LANGUAGE=de or fr the windows are shown in that language (give it an output folder of its own).
here=$(cd "$(dirname "$0")" && pwd)
out=$(readlink -f "${2:-$here/../docs/screenshots}")
mkdir -p "$out"
command -v import >/dev/null || { echo "ImageMagick's import is needed: apt-get install imagemagick" >&2; exit 1; }
set -- "${1:-$here/../build/tovra-alarm}"
source "$here/../tests/e2e/hold_lib.sh"

scale=${SCALE:-1}
export LANGUAGE=${SHOT_LANGUAGE:-en}
case $LANGUAGE in
de) held_title="Zur*ckgehalten: im Gespr*ch" ;; # a pattern: outside a UTF-8 locale xprop writes the umlauts as octal escapes
fr) held_title="Retenue : en appel" ;;
*) held_title="Held: in a call" ;;
esac
suffix=
[ "$scale" = 1 ] || suffix="@${scale}x"

pulse="$E2E_TMP/pulse"
mkdir -p "$pulse"
HOME="$pulse" XDG_RUNTIME_DIR="$pulse" pulseaudio --daemonize=no -n --log-level=error --exit-idle-time=-1 \
    --use-pid-file=no --disable-shm=yes --load="module-null-source source_name=mic" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" >"$E2E_TMP/pulse.log" 2>&1 &
E2E_PIDS+=($!)
for i in $(seq 1 50); do [ -S "$pulse/native" ] && break; sleep 0.1; done
export PULSE_SERVER="unix:$pulse/native"

export E2E_FAKETIME="2025-03-03 10:17:40"
e2e_start_desktop
write_hold_ini HoldCalls=1
sed -i 's/^WindowCaption=2/WindowCaption=3/' "$(e2e_ini)"
e2e_start_app QT_SCALE_FACTOR="$scale"
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
parecord --device=mic /dev/null &
E2E_PIDS+=($!)
expect_title "$held_title"
sleep 1
import -frame -window "$clock" "$out/clock-held$suffix.png"
echo "$out/clock-held$suffix.png"
e2e_close_window Tovra
e2e_wait_exit 0

# The countdown 30 seconds before the alarm's 10:18.
kill %parecord 2>/dev/null || true
export E2E_FAKETIME="2025-03-03 10:17:40"
write_hold_ini HeadsUpSeconds=30
e2e_start_app QT_SCALE_FACTOR="$scale"
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
headsUp=$(e2e_wait_window "Tovra Alarm heads-up" 10) || e2e_fail "no heads-up"
sleep 0.5
import -window "$headsUp" "$out/heads-up$suffix.png"
echo "$out/heads-up$suffix.png"
e2e_close_window Tovra
e2e_wait_exit 0
