#!/usr/bin/env bash
# A first run closed through the window manager writes the whole preferences file: every section
# and key in the order the windows store them, with the values a first run has.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

e2e_start_desktop
[ ! -e "$(e2e_ini)" ] || e2e_fail "the config folder is not fresh"
run_and_close
[ -f "$(e2e_ini)" ] || e2e_fail "no preferences file was written"

mapfile -t written < <(ini_lines "$(e2e_ini)")
n=${#DEFAULT_FILE_LINES[@]}
[ ${#written[@]} -eq "$n" ] || { cat "$(e2e_ini)" >&2; e2e_fail "${#written[@]} lines written, wanted $n"; }
section=
for i in $(seq 0 $((n - 1))); do
    want=${DEFAULT_FILE_LINES[$i]}
    got=${written[$i]}
    [[ $want == \[*\] ]] && section=$want
    if [[ $want == *=~ ]]; then
        [[ $got =~ ^${want%=~}=-?[0-9]+$ ]] || e2e_fail "line $((i + 1)): \"$got\", wanted ${want%=~}=<number>"
        e2e_log "$section ${got} (depends on the screen)"
    else
        [ "$got" = "$want" ] || e2e_fail "line $((i + 1)): \"$got\", wanted \"$want\""
    fi
done
# One blank line between sections, and the file ends with its last line's line end.
[ "$(grep -c '^$' "$(e2e_ini)")" -eq 2 ] || e2e_fail "sections are not set apart by one blank line each"
[ -z "$(tail -c 1 "$(e2e_ini)")" ] || e2e_fail "the last line has no line end"

# A second run reads the file and, changing nothing, leaves it as it was.
cp "$(e2e_ini)" "$E2E_TMP/first.ini"
run_and_close
cmp -s "$(e2e_ini)" "$E2E_TMP/first.ini" || { diff "$E2E_TMP/first.ini" "$(e2e_ini)" >&2 || true; e2e_fail "a second run changed the file"; }
e2e_log ok
