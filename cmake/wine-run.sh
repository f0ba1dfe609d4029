#!/bin/sh
# Runs a test's Windows program under Wine, its output passed on through a
# file. The Wine processes that serve a prefix (services, the desktop) are
# started by whichever program needs them first and inherit its standard
# output; they live until the last program of the prefix has ended, which
# with tests run side by side can be long after this one, and ctest, which
# waits for the end of a test's output, would call it a timeout.
wine="$1"
shift
output="$(mktemp)" || exit 1
trap 'rm -f "$output"' EXIT
"$wine" "$@" >"$output" 2>&1 </dev/null &
program=$!
tail -s 0.2 -n +1 -f --pid="$program" "$output"
wait "$program"
