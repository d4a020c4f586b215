#!/bin/sh
# Dawnrig's memory over a long run of its scheduler: headless, its clock
# 3600 times fast, an event file of one event every minute starting
# /bin/true (`events` of them). Every `step` real seconds it prints the
# programs started so far (from the trace) and the resident memory
# (VmRSS), so that memory that grows with every start shows as a slope.
#   bench/record_growth.sh [program] [seconds] [step] [events]
# Not part of the test command.
set -eu

cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/dawnrig}")
seconds=${2:-60}
step=${3:-10}
events=${4:-1}
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/bin" "$work/home" "$work/runtime"
chmod 700 "$work/home" "$work/runtime"
cp "$program" "$work/bin/dawnrig"
# The event file: a 16-byte header ("QD\0\0\0KTZ\0\0", two reserved
# bytes, the count), then 664-byte records: editor command -1, frequency
# 5 (periodically), enabled, the command line at 16, the period and what
# is left of it (SYSTEMTIME, minutes at +10) at 632 and 648.
python3 - "$work/bin/dawnrig.dbs" "$events" <<'EOF'
import struct, sys
path, count = sys.argv[1], int(sys.argv[2])
out = b"QD\0\0\0KTZ\0\0" + b"\0\0" + struct.pack("<i", count)
for _ in range(count):
    r = bytearray(664)
    struct.pack_into("<iii", r, 0, -1, 5, 1)
    r[16:16 + 9] = b"/bin/true"
    struct.pack_into("<H", r, 632 + 10, 1)
    struct.pack_into("<H", r, 648 + 10, 1)
    out += bytes(r)
open(path, "wb").write(out)
EOF

env -i PATH=/usr/bin:/bin HOME="$work" DAWNRIG_BACKEND=headless DAWNRIG_SOUND=none DAWNRIG_SHUTDOWN=record \
    DAWNRIG_HOME="$work/home" DAWNRIG_TRACE="$work/trace" XDG_RUNTIME_DIR="$work/runtime" \
    DAWNRIG_CLOCK="2026-01-05 00:00:00 x3600" "$work/bin/dawnrig" 2>"$work/stderr" &
pid=$!

echo "seconds  started  VmRSS(kB)"
elapsed=0
while [ "$elapsed" -le "$seconds" ]; do
    started=$(grep -c "	process	started	" "$work/trace" 2>/dev/null || true)
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    printf "%7d  %7d  %9d\n" "$elapsed" "${started:-0}" "$rss"
    sleep "$step"
    elapsed=$((elapsed + step))
done
