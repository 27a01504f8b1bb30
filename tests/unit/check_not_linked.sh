#!/usr/bin/env bash
# usage: check_not_linked.sh BINARY SONAME...
# The libraries the program opens only when a feature first needs them must not come back as links
# of the binary: each would be loaded and relocated again at every start.
set -euo pipefail
bin=$1
shift
needed=$(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
[ -n "$needed" ] || { echo "no libraries read from $bin" >&2; exit 1; }
status=0
for soname in "$@"; do
    if grep -qxF "$soname" <<<"$needed"; then
        echo "$bin links $soname" >&2
        status=1
    fi
done
exit $status
