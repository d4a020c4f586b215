#!/bin/sh
# Dawnrig on a desktop, measured: docked in trayer under Xvfb, 30 seconds
# hidden, 30 seconds shown and 30 seconds shown with the stopwatch running,
# side by side with `xclock -digital -update 1` on the same server. For
# each phase: CPU time per second (the scheduler's own accounting,
# /proc/PID/task/*/schedstat), context switches per second over all
# threads, each beside xclock's and as a multiple of it; in the two shown
# phases also the floor, a bare X client (bench/tick_floor) waking and
# putting a strip of pixels as often as the watch redraws; at the end the
# peak resident memory (VmHWM) and what the largest mappings hold. Then
# the instructions of one face redraw under callgrind, drawing and
# showing, and those of one xclock update counted the same way.
#   bench/desktop_bench.sh [build folder] [seconds per phase]
# With DAWNRIG_SCALE set (2, say) it measures at that screen density.
# Not part of the test command; needs xvfb, trayer, xdotool, x11-apps and
# valgrind (build.sh installs them).
set -eu

cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
program=$(realpath "$build/dawnrig")
work=$(mktemp -d)
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A server of our own, on the first free display.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
pids="$pids $!"
while [ ! -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

trayer --edge bottom --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
pids="$pids $!"
until xwininfo -root -tree | grep -q '("panel" "trayer")'; do sleep 0.05; done

start_dawnrig() { # extra command in front of the program...
    mkdir -p "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    env DAWNRIG_BACKEND=x11 DAWNRIG_HOME="$work/home" DAWNRIG_SOUND=none DAWNRIG_SHUTDOWN=record \
        HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$@" "$program" >"$work/dawnrig.log" 2>&1 &
    dawnrig=$!
    pids="$pids $dawnrig"
    until xwininfo -root -tree | grep -q '("dawnrig-tray" "Dawnrig")'; do sleep 0.1; done
}

# CPU nanoseconds and context switches of a process, all threads summed.
sample() { # pid
    cpu=0
    switches=0
    for t in /proc/"$1"/task/*; do
        c=$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)
        s=$(awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "$t/status" 2>/dev/null || echo 0)
        cpu=$((cpu + c))
        switches=$((switches + s))
    done
    echo "$cpu $switches"
}

peak() { awk '/VmHWM/ { printf "%.1f MB", $2 / 1024 }' /proc/"$1"/status; }

# Both programs over one stretch of time, and the floor client when one runs.
measure() { # phase name
    set -- "$1" $(sample "$dawnrig") $(sample "$xclock") $(sample "${floor:-$xclock}")
    sleep "$seconds"
    set -- "$@" $(sample "$dawnrig") $(sample "$xclock") $(sample "${floor:-$xclock}")
    awk -v phase="$1" -v s="$seconds" -v d0="$2" -v ds0="$3" -v x0="$4" -v xs0="$5" -v f0="$6" \
        -v d1="$8" -v ds1="$9" -v x1="${10}" -v xs1="${11}" -v f1="${12}" -v floor="${floor:-}" 'BEGIN {
        d = (d1 - d0) / 1e6 / s; x = (x1 - x0) / 1e6 / s; f = (f1 - f0) / 1e6 / s
        # No comparison inside the printf: some awks take its ">" for a
        # redirection and write the line into a file named "0".
        ratio = 0
        if (x != 0) ratio = d / x
        printf "%-22s dawnrig %7.3f ms CPU/s %6.2f switches/s    xclock %7.3f ms CPU/s %6.2f switches/s    %.2fx xclock\n",
            phase, d, (ds1 - ds0) / s, x, (xs1 - xs0) / s, ratio
        if (floor != "")
            printf "%-22s a bare X client waking as often: %.3f ms CPU/s (bench/tick_floor)\n", "  floor", f }'
}

# The floor: a client that only wakes and puts a strip of pixels like a
# tick's, as often as the watch redraws.
start_floor() { # period in ms
    "$build/bench/tick_floor" "$1" 2560 >"$work/floor.log" 2>&1 &
    floor=$!
    pids="$pids $floor"
    until xwininfo -root -tree | grep -q '"tick_floor"'; do sleep 0.05; done
}
stop_floor() {
    kill "$floor" 2>/dev/null || true
    wait "$floor" 2>/dev/null || true
    floor=""
}

geometry() { # the watch window: x y width height
    xwininfo -root -tree | awk '/\("#32770" "Dawnrig"\)/ { split($0, a, " "); for (i = 1; i <= NF; ++i)
        if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, /[x+]/); print g[3], g[4], g[1], g[2]; exit } }'
}

watch_window() { xwininfo -root -tree | awk '/"#32770" "Dawnrig"/ { print $1; exit }'; }

icon_middle() {
    xwininfo -root -tree | awk '/\("dawnrig-tray" "Dawnrig"\)/ { for (i = 1; i <= NF; ++i)
        if ($i ~ /^\+[0-9]+\+[0-9]+$/) { split($i, g, "+"); print g[2] + 11, g[3] + 11; exit } }'
}

show_and_start_stopwatch() { # run the stopwatch too: yes or no
    set -- "$1" $(icon_middle)
    xdotool mousemove "$2" "$3" click --repeat 2 --delay 10 1
    until [ -n "$(geometry)" ] && xwininfo -id "$(watch_window)" | grep -q IsViewable; do sleep 0.05; done
    [ "$1" = yes ] || return 0
    # ALTM twice, a little apart so as not to make a double click: zero,
    # then running; at the window's scale, its places at 96 DPI times it.
    set -- $(echo $(geometry) "${DAWNRIG_SCALE:-1}" | awk '{ k = $5; side = ($3 / k - 347) / 2
        top = $4 / k - 358 - side; printf "%d %d %d\n", $1 + k * (side + 28 + 250), $1 + k * (side + 28 + 262),
        $2 + k * (top + 231 + 13) }')
    xdotool mousemove "$1" "$3" click 1
    xdotool mousemove "$2" "$3" click 1
}

xclock -digital -update 1 >"$work/xclock.log" 2>&1 &
xclock=$!
pids="$pids $xclock"

start_dawnrig
measure "hidden"
show_and_start_stopwatch no
# The steady state, as xclock's is: the first paint of the whole window
# and the events of its showing stay out of the measure.
sleep 2
start_floor 1000
measure "shown"
stop_floor
xdotool key Escape
while xwininfo -id "$(watch_window)" | grep -q IsViewable; do sleep 0.05; done
show_and_start_stopwatch yes
sleep 2
start_floor 100
measure "shown, stopwatch"
stop_floor
echo "peak memory            dawnrig $(peak "$dawnrig")    xclock $(peak "$xclock")"
# What the resident memory holds, by mapping (shared libraries, fonts,
# the heap), the largest first.
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "[anonymous]" : $6 }
     /^Rss:/ { rss[name] += $2 }
     END { for (n in rss) if (rss[n] >= 256) printf "%8d kB  %s\n", rss[n], n }' /proc/"$dawnrig"/smaps |
    sort -rn | head -n 12 | sed 's/^/    /'
kill "$dawnrig"
wait "$dawnrig" 2>/dev/null || true

# One face redraw, counted: the face's drawing (DrawWatch) and the
# backend's showing of the changed pixels (X11::show_pixels), per call.
# Only the two are collected, and only once the stopwatch runs (the counts
# are zeroed then): the first redraws, which load glyphs, stay out.
start_dawnrig valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=DrawWatch*" \
    "--toggle-collect=*X11::show_pixels*" --callgrind-out-file="$work/callgrind.out"
show_and_start_stopwatch yes
sleep 3
callgrind_control -z "$dawnrig" >/dev/null 2>&1 || true
sleep 10
kill "$dawnrig"
wait "$dawnrig" 2>/dev/null || true
callgrind_annotate --inclusive=yes --tree=none "$work/callgrind.out" 2>/dev/null >"$work/annotate.txt" || true
# A function may be listed twice, under its file's full and short names.
draw=$(awk '/:DrawWatch\(/ { gsub(",", "", $1); if ($1 + 0 > n) n = $1 + 0 } END { print n }' "$work/annotate.txt")
show=$(awk '/X11::show_pixels\(/ { gsub(",", "", $1); if ($1 + 0 > n) n = $1 + 0 } END { print n }' "$work/annotate.txt")
# Calls are counted on the caller's side; names are given once, then by number.
calls=$(awk '/^c?fn=\(/ { id = $1; sub(/^c?fn=/, "", id); name = substr($0, index($0, ")") + 2)
                            if (name != "") names[id] = name }
            /^cfn=/ { target = names[id] }
            /^calls=/ && target ~ /^DrawWatch\(/ { split($1, c, "="); n += c[2] }
            END { print n + 0 }' "$work/callgrind.out")
if [ "${calls:-0}" -gt 0 ] && [ -n "$draw" ]; then
    awk -v d="$draw" -v s="${show:-0}" -v n="$calls" 'BEGIN {
        printf "per face redraw        %d redraws: %.0f instructions drawing, %.0f showing (callgrind)\n",
            n, d / n, s / n }'
else
    echo "per face redraw        callgrind gave no figures; see $work/annotate.txt"
fi

# xclock's own instructions per update, counted the same way from the
# moment its window shows: one update a second.
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/xclock.callgrind" \
    xclock -digital -update 1 -name benchclock >"$work/xclock-cg.log" 2>&1 &
counted=$!
pids="$pids $counted"
until xwininfo -root -tree | grep -q '"benchclock"'; do sleep 0.1; done
callgrind_control -i on "$counted" >/dev/null 2>&1
sleep 10
kill "$counted"
wait "$counted" 2>/dev/null || true
xclock_ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$work/xclock.callgrind")
awk -v ir="${xclock_ir:-0}" 'BEGIN { printf "per xclock update      %.0f instructions (callgrind, 10 updates)\n", ir / 10 }'
