#!/usr/bin/env bash
# Runs one test program. Runs it once more only when LeakSanitizer's own tracer crashed at exit
# after every test function had passed: a fault of the tool under load, not of the program.
set -uo pipefail
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
rc=0
for attempt in 1 2; do
    "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    if ((rc == 0)) || ! grep -q "LeakSanitizer has encountered a fatal error" "$log" ||
        grep -q -e "^FAIL!" -e "ERROR: [A-Za-z]*Sanitizer" -e "runtime error:" "$log"; then
        exit "$rc"
    fi
    echo "run-test: LeakSanitizer's tracer crashed at exit (attempt $attempt)" >&2
done
exit "$rc"
