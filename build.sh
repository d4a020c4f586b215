#!/bin/sh
# Dawnrig's one build script.
#   ./build.sh test    install what is missing, build, and run every test:
#                      the normal build in build/, then the same suite built
#                      with AddressSanitizer and UndefinedBehaviorSanitizer
#                      in build-asan/, then the tests of threaded code (the
#                      alarm and chime, the layer's threads, sleeps, sounds
#                      and registry) built with ThreadSanitizer in build-tsan/.
#                      Fails when any test fails.
#                      Then the fuzz targets, built by Clang with libFuzzer
#                      in build-fuzz/, each run over a fixed number of
#                      inputs from its seeds (tests/fuzz/seeds/<target>/).
#   ./build.sh fuzz [target] [seconds]
#                      build the fuzz targets and run one (event_file,
#                      scheduler_page or registry; all when none is
#                      named) for that long (default 600 s), keeping what
#                      it finds in build-fuzz/corpus/<target>/ and any
#                      input that fails in build-fuzz/crashes/.
#   ./build.sh run     install what the program needs and is missing, build
#                      the program alone, and start Dawnrig.
#   ./build.sh bench   build and run the benchmarks.
#   ./build.sh install [--no-autostart]
#                      build, and install Dawnrig for this user: the program
#                      in ~/.local/bin (or $PREFIX/bin), its menu entry and
#                      icons in ~/.local/share, and an autostart entry in
#                      ~/.config/autostart unless --no-autostart.
#   ./build.sh uninstall
#                      take away what install put; the event file beside the
#                      program (dawnrig.dbs) and the settings stay.
#   DAWNRIG_BUILD_DIR=dir installs from a build already made there.
set -eu

cd "$(dirname "$0")"

# What the program needs to build and run; what only the tests, fuzz
# targets and benchmarks need besides.
PACKAGES="g++ cmake make pkg-config libcairo2-dev libfontconfig-dev libfreetype-dev
libsystemd-dev fonts-liberation2 fonts-dejavu-core
libsndfile1-dev libasound2-dev libx11-dev libxfixes-dev libxkbcommon-dev libxrandr-dev tzdata"
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev xvfb trayer xdotool x11-apps valgrind xclip
clang libclang-rt-14-dev openbox icewm wmctrl x11-utils x11-xkb-utils xkb-data x11-xserver-utils desktop-file-utils
dbus-daemon xfce4-panel sway waybar xwayland grim wayvnc xserver-xephyr"

install_packages() { # also the test packages: yes or no
    wanted=$PACKAGES
    [ "${1:-yes}" = yes ] && wanted="$wanted $TEST_PACKAGES"
    missing=""
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# As many jobs as cores, unless CMAKE_BUILD_PARALLEL_LEVEL asks for another number.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}

build() { # dir, extra cmake arguments...
    dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

# The program alone (and the given targets), none of the tests.
build_program() { # extra targets...
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$jobs" --target dawnrig "$@"
}

run_tests() { # dir
    (cd "$1" && ctest --output-on-failure -j "$jobs" --timeout 300 --no-tests=error)
}

fuzz_targets="event_file scheduler_page registry"

build_fuzz() {
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAWNRIG_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j "$jobs" --target fuzz_event_file fuzz_scheduler_page fuzz_registry
}

run_fuzz() { # target, corpus folder, libFuzzer options...
    target=$1
    corpus=$2
    shift 2
    mkdir -p "$corpus" build-fuzz/crashes
    # The event file's runs leave the layer's caches and the test API's
    # records between inputs, which a leak check per input would take for
    # leaks; the suite's sanitizer build checks its leaks.
    leaks=1
    seeds="tests/fuzz/seeds/$target"
    case $target in
    event_file) leaks=0 ;;
    # The page meets the event files met so far, and its own.
    scheduler_page) leaks=0 seeds="$seeds tests/fuzz/seeds/event_file" ;;
    esac
    echo "Fuzzing $target"
    ASAN_OPTIONS=quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/tests/fuzz/fuzz_$target" -detect_leaks=$leaks -close_fd_mask=2 \
        -artifact_prefix="build-fuzz/crashes/$target-" "$@" "$corpus" $seeds
}

bin_dir() { echo "${PREFIX:-$HOME/.local}/bin"; }
data_dir() { echo "${XDG_DATA_HOME:-$HOME/.local/share}"; }
config_dir() { echo "${XDG_CONFIG_HOME:-$HOME/.config}"; }
# What install put, one path a line, folders it made after their files.
manifest() { echo "$(data_dir)/dawnrig/installed"; }

# A path as one argument of an Exec line: in double quotes, with " ` $ and
# \ escaped by a backslash, which the value's own escaping doubles (so
# \ is written \\\\), and % doubled as no field code.
exec_quoted() {
    printf '"%s"' "$(printf '%s' "$1" | sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g' -e 's/%/%%/g')"
}

desktop_entry() { # program, extra lines
    printf '[Desktop Entry]\nType=Application\nName=Dawnrig\nComment=Watch, alarm, chimes and a scheduler of commands\n'
    printf 'Exec=%s\nIcon=dawnrig\nTerminal=false\nCategories=Utility;Clock;\n' "$(exec_quoted "$1")"
    [ -n "${2:-}" ] && printf '%s\n' "$2"
    return 0
}

# Makes a folder, writing down each one it had to make.
make_dir() {
    [ -d "$1" ] && return 0
    make_dir "$(dirname "$1")"
    mkdir "$1"
    echo "$1" >> "$made_dirs"
}

install_files() { # build folder, autostart yes|no
    from=$1
    made_dirs=$(mktemp)
    files=$(mktemp)
    bin=$(bin_dir)
    make_dir "$bin"
    cp "$from/dawnrig" "$bin/dawnrig.new" && mv "$bin/dawnrig.new" "$bin/dawnrig"
    echo "$bin/dawnrig" >> "$files"
    icons=$(data_dir)/icons/hicolor
    make_dir "$icons"
    for n in 16 32 48; do make_dir "$icons/${n}x$n/apps"; done
    DAWNRIG_BACKEND=headless "$from/dawnrig_icon_png" "$icons" 2>/dev/null
    for n in 16 32 48; do echo "$icons/${n}x$n/apps/dawnrig.png" >> "$files"; done
    apps=$(data_dir)/applications
    make_dir "$apps"
    desktop_entry "$bin/dawnrig" > "$apps/dawnrig.desktop"
    echo "$apps/dawnrig.desktop" >> "$files"
    if [ "$2" = yes ]; then
        autostart=$(config_dir)/autostart
        make_dir "$autostart"
        desktop_entry "$bin/dawnrig" "X-GNOME-Autostart-enabled=true" > "$autostart/dawnrig.desktop"
        echo "$autostart/dawnrig.desktop" >> "$files"
    fi
    make_dir "$(dirname "$(manifest)")"
    # Folders last, the deepest first, so that uninstall can take them in order.
    { cat "$files"; tac "$made_dirs"; } > "$(manifest)"
    rm -f "$files" "$made_dirs"
    echo "Dawnrig installed: $bin/dawnrig"
}

uninstall_files() {
    list=$(manifest)
    if [ ! -f "$list" ]; then
        echo "Dawnrig is not installed here ($list is missing)" >&2
        return 1
    fi
    own_dir=$(dirname "$list")
    paths=$(mktemp)
    cp "$list" "$paths"
    rm -f "$list"
    while IFS= read -r path; do
        if [ -d "$path" ]; then
            # A folder install made goes only when nothing else is in it
            # (the event file beside the program keeps the bin folder).
            rmdir "$path" 2>/dev/null || true
        else
            rm -f "$path"
        fi
    done < "$paths"
    rm -f "$paths"
    rmdir "$own_dir" 2>/dev/null || true
    echo "Dawnrig uninstalled"
}

case "${1:-}" in
test)
    install_packages
    build build
    run_tests build
    build build-asan -DDAWNRIG_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_tests build-asan
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAWNRIG_TSAN=ON >/dev/null
    cmake --build build-tsan -j "$jobs" --target alarm_tests platform_tests
    (cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs" --timeout 300 --no-tests=error \
        -R '^(AlarmTest|Threads|SoundTest|ClockTest|PrivilegesTest|RegistryTest)\.')
    build_fuzz
    for target in $fuzz_targets; do
        rm -rf "build-fuzz/corpus-test/$target"
        log="build-fuzz/$target.log"
        # Each of the page's inputs opens the settings sheet and the editor.
        runs=20000
        [ "$target" = scheduler_page ] && runs=2000
        if ! run_fuzz "$target" "build-fuzz/corpus-test/$target" -runs=$runs -seed=1 >"$log" 2>&1; then
            tail -n 60 "$log"
            echo "fuzz target $target failed; its input is in build-fuzz/crashes/" >&2
            exit 1
        fi
        tail -n 1 "$log"
    done
    ;;
fuzz)
    install_packages
    build_fuzz
    targets=${2:-$fuzz_targets}
    for target in $targets; do
        [ -d "tests/fuzz/seeds/$target" ] || { echo "no fuzz target $target (one of: $fuzz_targets)" >&2; exit 2; }
    done
    for target in $targets; do
        run_fuzz "$target" "build-fuzz/corpus/$target" -max_total_time="${3:-600}"
    done
    ;;
run)
    install_packages no
    build_program
    exec ./build/dawnrig
    ;;
bench)
    install_packages
    build build
    ./build/bench/dawnrig_bench
    ;;
install)
    autostart=yes
    [ "${2:-}" = "--no-autostart" ] && autostart=no
    from=${DAWNRIG_BUILD_DIR:-}
    if [ -z "$from" ]; then
        install_packages no
        build_program dawnrig_icon_png
        from=build
    fi
    install_files "$from" "$autostart"
    ;;
uninstall)
    uninstall_files
    ;;
*)
    echo "usage: $0 test | fuzz [target] [seconds] | run | bench | install [--no-autostart] | uninstall" >&2
    exit 2
    ;;
esac
