#!/usr/bin/env bash
# Runs tests under a sanitizer, in a build folder of its own:
#   scripts/sanitize.sh address   # AddressSanitizer with UndefinedBehaviorSanitizer: the net,
#                                 # show core, controller and cloud panel tests
#   scripts/sanitize.sh thread    # ThreadSanitizer: every test program that starts a thread
# Extra arguments go to CTest. Exits non-zero when a test fails or a sanitizer reports.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:?address or thread}"
shift

case "$kind" in
    address|thread) ;;
    *) echo "usage: scripts/sanitize.sh address|thread [ctest arguments]" >&2; exit 2 ;;
esac

folder="$root/build/$kind-sanitizer"
"$root/scripts/install-deps.sh"

# Instrumented code runs several times slower: a test whose point is a wall-clock bound of the
# program's own scales it by this, and each test may run as much longer.
if [ "$kind" = address ]; then slowdown=3; else slowdown=8; fi
export VELMORA_TEST_SLOWDOWN="$slowdown"

if [ ! -f "$folder/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -G Ninja -S "$root" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELMORA_SANITIZER="$kind" -DVELMORA_BUILD_BENCHMARKS=OFF
fi

cmake "$folder" -DVELMORA_TEST_TIMEOUT=$((300 * slowdown)) > /dev/null

# Each lane builds only the test programs it runs. The program tests run the built program
# (instrumented too); the small libraries they preload into it are built with their test program.
if [ "$kind" = address ]; then
    programs=(velmora_net_tests velmora_show_core_tests velmora_show_tests velmora_cloud_panel_tests)
else
    programs=(velmora_net_tests velmora_show_tests velmora_show_core_tests velmora_app_tests velmora_ui_tests
              velmora_cloud_panel_tests Velmora)
fi
cmake --build "$folder" -j4 --target "${programs[@]}"

# A report fails the test that caused it; the thread sanitizer's second report is as bad as
# its first. The suppressions name only what lies wholly inside libraries we do not own; each
# entry says what and why.
suppressions="$root/scripts/sanitizers"
# The whole stack of every allocation (the system libraries have no frame pointers), so that a
# leak suppression matches only where its frame really is.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$suppressions/leaks.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# Libraries built without the sanitizer (GLib, GStreamer) hand memory between their threads in
# ways it cannot see: the C library calls they make are not checked (see threads.supp).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$suppressions/threads.supp:print_suppressions=0:${TSAN_OPTIONS:-}"
export NO_PROXY=127.0.0.1,localhost no_proxy=127.0.0.1,localhost

cd "$folder"
status=0

run() {
    # -noreset: every test process touches this shared server before it moves to one of its own,
    # and a server that resets each time its last client leaves starts over under a newcomer.
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
        ctest --output-on-failure --no-tests=error -j 2 "$@" || status=1
}

if [ "$kind" = address ]; then
    run -L velmora_net_tests "$@"
    # Every decoder of files from outside: pictures, projects, CSV, settings, cloud downloads.
    run -L velmora_show_core_tests "$@"
    # The controller's tests and its cloud commands, whose requests end inside their own results.
    run -L velmora_show_tests -R 'Controller|CloudCommands' "$@"
    run -L velmora_cloud_panel_tests "$@"
else
    # The web server and its clients, the controller with its MIDI, cloud and web threads, the
    # video player and window (GStreamer's threads), the program with its single-instance
    # listener and signals, the dialog shown from a worker, the cloud panel, the crash log.
    # Left out: the layout fuzz test, which starts no thread (widgets on the message thread only)
    # and runs for more than twenty minutes under this sanitizer.
    run -L '^velmora_(net|show|show_core|app|ui|cloud_panel)_tests$' \
        -E '^CustomWidgetTypes\.RandomAttributeValuesBuildEveryTypeWithoutACrash$' "$@"
fi

exit $status
