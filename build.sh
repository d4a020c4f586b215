#!/bin/sh
# Dawnrig's one build script.
#   ./build.sh test    install what is missing, build, and run every test:
#                      the normal build in build/, then the same suite built
#                      with AddressSanitizer and UndefinedBehaviorSanitizer
#                      in build-asan/, then the tests of threaded code (the
#                      alarm and chime, the layer's threads, sleeps and
#                      sounds) built with ThreadSanitizer in build-tsan/.
#                      Fails when any test fails.
#   ./build.sh run     install what is missing, build, and start Dawnrig.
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

PACKAGES="g++ cmake make pkg-config libcairo2-dev libfontconfig-dev libfreetype-dev
libsystemd-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation2 fonts-dejavu-core
libsndfile1-dev libasound2-dev libx11-dev xvfb trayer xdotool x11-apps valgrind xclip tzdata
x11-utils openbox desktop-file-utils"

install_packages() {
    missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

jobs=$(nproc 2>/dev/null || echo 2)

build() { # dir, extra cmake arguments...
    dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_tests() { # dir
    (cd "$1" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

bin_dir() { echo "${PREFIX:-$HOME/.local}/bin"; }
data_dir() { echo "${XDG_DATA_HOME:-$HOME/.local/share}"; }
config_dir() { echo "${XDG_CONFIG_HOME:-$HOME/.config}"; }
# What install put, one path a line, folders it made after their files.
manifest() { echo "$(data_dir)/dawnrig/installed"; }

desktop_entry() { # program, extra lines
    printf '[Desktop Entry]\nType=Application\nName=Dawnrig\nComment=Watch, alarm, chimes and a scheduler of commands\n'
    printf 'Exec=%s\nIcon=dawnrig\nTerminal=false\nCategories=Utility;Clock;\n' "$1"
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
        -R '^(AlarmTest|Threads|SoundTest|ClockTest|PrivilegesTest)\.')
    ;;
run)
    install_packages
    build build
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
        install_packages
        build build
        from=build
    fi
    install_files "$from" "$autostart"
    ;;
uninstall)
    uninstall_files
    ;;
*)
    echo "usage: $0 test | run | bench | install [--no-autostart] | uninstall" >&2
    exit 2
    ;;
esac
