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
# valgrind (build.sh installs them). Then the scheduler page over 1,000,
# 10,000 and 40,000 events: the time from the click on "Setting..." to the
# sheet shown with its list painted and from Return to the sheet gone (OK),
# as the X server sees them (bench/window_timer), three times each, and the
# resident memory docked, with the page of 10,000 shown and after it
# closed. Last, the time a fresh clone takes to configure and build the
# program as `./build.sh run` does. Each figure is printed beside its aim.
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
        HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$@" "${run_program:-$program}" >"$work/dawnrig.log" 2>&1 &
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
        if (floor != "") {
            printf "%-22s a bare X client waking as often: %.3f ms CPU/s (bench/tick_floor)\n", "  floor", f
            against = 0
            if (f != 0) against = d / f
            printf "%-22s dawnrig %.2fx the floor    aim: under 1.50x\n", "  against the floor", against
        } }'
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

# The scheduler page. A copy of the program of its own, with an event file
# of `count` alike records beside it (daily at 03:00, switched off, so
# that nothing starts), and the sheet opening on the page.
record() {
    printf '\377\377\377\377\002\000\000\000\000\000\000\000\000\000\000\000'
    printf '/bin/true'
    head -c $((261 - 9)) /dev/zero
    printf 'Nightly job'
    head -c $((261 - 11)) /dev/zero
    head -c $((576 - 538)) /dev/zero
    printf '\000\000\000\000\000\000\000\000\003\000'
    head -c $((664 - 586)) /dev/zero
}
event_file() { # count, file
    record >"$work/record"
    cp "$work/record" "$work/records"
    while [ "$(wc -c <"$work/records")" -lt $(($1 * 664)) ]; do
        cat "$work/records" "$work/records" >"$work/records.2"
        mv "$work/records.2" "$work/records"
    done
    {
        printf 'QD\000\000\000KTZ\000\000\000\000'
        # The count, little-endian.
        printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
        head -c $(($1 * 664)) "$work/records"
    } >"$2"
}
resident() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }
menu_row_two() { # the tray menu's "Setting...", once the menu shows
    until xwininfo -root -tree | grep -q '("#32768"'; do sleep 0.02; done
    xwininfo -root -tree | awk '/\("#32768"/ { for (i = 1; i <= NF; ++i)
        if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, /[x+]/); print g[3] + g[1] / 2, g[4] + 3 + 17 + 8 + 8; exit } }'
}
sheet_shown() { xwininfo -root -tree | grep '"Alarm Settings"' | grep -q '#32770'; }

page_phase() {
    mkdir -p "$work/page" "$work/home"
    cp "$program" "$work/page/dawnrig"
    run_program="$work/page/dawnrig"
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig]\n"LastPage"=dword:00000002\n' >"$work/home/registry.reg"
    for count in 1000 10000 40000; do
        event_file "$count" "$work/page/dawnrig.dbs"
        start_dawnrig
        sleep 1
        docked=$(resident "$dawnrig")
        opens="" oks=""
        for run in 1 2 3; do
            set -- $(icon_middle)
            xdotool mousemove "$1" "$2" click 3
            set -- $(menu_row_two)
            opens="$opens $("$build/bench/window_timer" shown "Alarm Settings" xdotool mousemove "$1" "$2" click 1)"
            [ "$run" = 1 ] && shown=$(resident "$dawnrig")
            oks="$oks $("$build/bench/window_timer" closed "Alarm Settings" xdotool key Return)"
            while sheet_shown; do sleep 0.05; done
            [ "$run" = 1 ] && closed=$(resident "$dawnrig")
        done
        aim_open=""
        aim_ok=""
        case $count in
        10000) aim_open="aim: under 25 ms" aim_ok="aim: under 30 ms" ;;
        40000) aim_open="aim: under 100 ms" aim_ok="aim: under 120 ms" ;;
        esac
        echo "$opens" | awk -v n="$count" -v aim="$aim_open" '{ lo = $1; hi = $1; s = 0
            for (i = 1; i <= NF; ++i) { s += $i; if ($i < lo) lo = $i; if ($i > hi) hi = $i }
            printf "page shown, %5d events %7.1f ms (%.1f to %.1f; %.2f us an event)    %s\n", n, s / NF, lo, hi, 1000 * s / NF / n, aim }'
        echo "$oks" | awk -v n="$count" -v aim="$aim_ok" '{ lo = $1; hi = $1; s = 0
            for (i = 1; i <= NF; ++i) { s += $i; if ($i < lo) lo = $i; if ($i > hi) hi = $i }
            printf "page OK,    %5d events %7.1f ms (%.1f to %.1f; %.2f us an event)    %s\n", n, s / NF, lo, hi, 1000 * s / NF / n, aim }'
        if [ "$count" = 10000 ]; then
            echo "resident, 10000 events  docked $docked MB, page shown $shown MB, after closing $closed MB    aim: under 18 MB shown, within 1 MB of docked after"
        fi
        kill "$dawnrig"
        wait "$dawnrig" 2>/dev/null || true
    done
    run_program=""
}
page_phase

# The first run of a fresh clone, all packages present: configure and
# build the program alone, as `./build.sh run` does.
if git rev-parse --git-dir >/dev/null 2>&1; then
    git clone -q . "$work/clone"
    started=$(date +%s.%N)
    cmake -S "$work/clone" -B "$work/clone/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$work/clone/build" -j "$(nproc)" --target dawnrig >/dev/null
    ended=$(date +%s.%N)
    awk -v s="$started" -v e="$ended" -v j="$(nproc)" 'BEGIN {
        printf "first run, fresh clone  %.1f s to the program built (%d jobs)    aim: under 45 s\n", e - s, j }'
fi
