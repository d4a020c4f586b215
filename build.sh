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
set -eu

cd "$(dirname "$0")"

PACKAGES="g++ cmake make pkg-config libcairo2-dev libfontconfig-dev libfreetype-dev
libsystemd-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation2 fonts-dejavu-core
libsndfile1-dev libasound2-dev libx11-dev libxfixes-dev xvfb trayer xdotool x11-apps valgrind xclip tzdata
openbox icewm wmctrl x11-utils"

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
*)
    echo "usage: $0 test | run | bench" >&2
    exit 2
    ;;
esac
