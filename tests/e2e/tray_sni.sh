#!/usr/bin/env bash
# The tray icon where the desktop has a StatusNotifierWatcher: the program registers an item instead
# of docking an XEmbed icon; its tooltip gives the next alarm, Activate (the host's left click) hides
# and shows the clock window, and its menu, read as a host reads it, has the items; its Exit ends
# the program with the preferences stored.
source "$(dirname "$0")/tray_lib.sh"
WATCHER=$(readlink -f "${2:?usage: tray_sni.sh tovra-alarm sni_watcher}")

e2e_start_desktop
dbus-daemon --session --nofork --print-address=4 4>"$E2E_TMP/bus" >"$E2E_TMP/dbus.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 50); do [ -s "$E2E_TMP/bus" ] && break; sleep 0.1; done
[ -s "$E2E_TMP/bus" ] || e2e_fail "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
export DBUS_SESSION_BUS_ADDRESS
"$WATCHER" >"$E2E_TMP/watcher.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 50); do grep -q ready "$E2E_TMP/watcher.log" && break; sleep 0.1; done
grep -q ready "$E2E_TMP/watcher.log" || { cat "$E2E_TMP/watcher.log" >&2; e2e_fail "the stand-in watcher did not start"; }

e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
for _ in $(seq 50); do grep -q "^item " "$E2E_TMP/watcher.log" && break; sleep 0.1; done
item=$(awk '/^item / {print $2; exit}' "$E2E_TMP/watcher.log")
[ -n "$item" ] || e2e_fail "the program registered no StatusNotifierItem"
e2e_log "item $item"

sni() { gdbus call --session --dest "$item" --object-path /StatusNotifierItem "$@"; }
property() { sni --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"; }

icon_name=$(property IconName); pixmaps=$(property IconPixmap | head -c 200)
e2e_log "icon name $icon_name, pixmaps ${pixmaps:0:60}"
grep -q "'tovra-alarm'" <<<"$icon_name" || grep -q -E "\([0-9]+, [0-9]+, \[byte" <<<"$pixmaps" \
    || e2e_fail "the item shows no icon: name $icon_name, pixmaps $pixmaps"

# The tooltip follows the tick: from the first ticks on it gives the default alarm of a first run.
for _ in $(seq 30); do property ToolTip | grep -q "Next Alarm: " && break; sleep 0.1; done
tooltip=$(property ToolTip)
e2e_log "tooltip $tooltip"
grep -q -E 'Tovra Alarm\\nNext Alarm: [0-9]+:[0-9]{2}[ap]m\\nTime Remaining: ([0-9]+ days? )?[0-9]+:[0-9]{2}' <<<"$tooltip" \
    || e2e_fail "the tooltip does not give the next alarm and the time left"

sni --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
e2e_wait_clock 0 || e2e_fail "Activate left the clock window on the screen"
sni --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
e2e_wait_clock 1 || e2e_fail "a second Activate did not bring the clock window back"

menu=$(property Menu | grep -o "'/[^']*'" | tr -d "'")
[ -n "$menu" ] || e2e_fail "the item has no menu"
dbusmenu() { gdbus call --session --dest "$item" --object-path "$menu" --method "com.canonical.dbusmenu.$1" "${@:2}"; }
dbusmenu AboutToShow 0 >/dev/null
# The menu's own items, not those of its submenus, and of them the ones shown.
layout=$(dbusmenu GetLayout 0 'int32 1' '[]')
labels=$(grep -o "([0-9]*, {[^}]*}" <<<"$layout" | grep "'visible': <true>" | grep -o "'label': <'[^']*'>" \
    | sed "s/'label': <'//; s/'>//" | paste -sd '|')
e2e_log "menu $labels"
[ "$labels" = "_Settings|Pause reminders|_Reset Alarm|_About|Start at login|Hold alarms|_History|E_xit" ] || e2e_fail "the menu has \"$labels\""

exit_id=$(grep -o "([0-9]*, {[^}]*'label': <'E_xit'>" <<<"$layout" | grep -o "^([0-9]*" | tr -d '(')
[ -n "$exit_id" ] || e2e_fail "no id for Exit in $layout"
dbusmenu Event "$exit_id" clicked '<0>' 0 >/dev/null
e2e_wait_exit 0
[ -s "$(e2e_ini)" ] || e2e_fail "Exit from the menu stored no preferences"
e2e_log ok
