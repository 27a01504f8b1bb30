#!/usr/bin/env bash
# The history survives a kill -9 in the middle of its writes: a writer that appends as fast as it
# can, killed again and again, leaves only whole lines, and --history --csv reads every one of them
# without a note of a damaged line. Needs no desktop.
source "$(dirname "$0")/lib.sh"
writer=${2:?usage: history_killed.sh tovra-alarm history_writer}
export XDG_STATE_HOME="$E2E_TMP/state"
file="$XDG_STATE_HOME/tovra-alarm/history"

for round in 1 2 3 4 5; do
    "$writer" &
    pid=$!
    sleep "0.$((RANDOM % 5 + 2))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
done
[ -s "$file" ] || e2e_fail "the writer wrote nothing to $file"
e2e_log "$(wc -l <"$file") lines, $(stat -c %s "$file") bytes after five kills"
# A kill may stop a long line's write half way (the kernel can end a write between two pages):
# the next append takes that part off before it writes, so no damaged line is left between whole
# ones.
"$writer" 1 || e2e_fail "a last append failed"
lines=$(wc -l <"$file")
[ "$(tail -c1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || e2e_fail "the file ends in a torn line"
"$E2E_BIN" --history --csv >"$E2E_TMP/history.csv" 2>"$E2E_TMP/history.err" || e2e_fail "--history --csv failed"
[ ! -s "$E2E_TMP/history.err" ] || e2e_fail "damaged lines: $(head -3 "$E2E_TMP/history.err")"
rows=$(($(python3 -c 'import csv,sys; print(sum(1 for _ in csv.reader(open(sys.argv[1]))))' "$E2E_TMP/history.csv") - 1))
[ "$rows" -eq "$lines" ] || e2e_fail "$rows rows of CSV for $lines lines"
head -c 60 "$E2E_TMP/history.csv" | grep -q '^time,event,alarm,detail' || e2e_fail "no header"
e2e_log ok
