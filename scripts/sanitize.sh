#!/usr/bin/env bash
# Runs the net and controller tests under a sanitizer, in a build folder of its own:
#   scripts/sanitize.sh address   # AddressSanitizer with UndefinedBehaviorSanitizer
#   scripts/sanitize.sh thread    # ThreadSanitizer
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

if [ ! -f "$folder/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -G Ninja -S "$root" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELMORA_SANITIZER="$kind" -DVELMORA_BUILD_BENCHMARKS=OFF
fi

cmake --build "$folder" --target velmora_net_tests velmora_show_tests

# A report fails the test that caused it; the thread sanitizer's second report is as bad as
# its first.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:${TSAN_OPTIONS:-}"
export NO_PROXY=127.0.0.1,localhost no_proxy=127.0.0.1,localhost

cd "$folder"
status=0
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    ctest --output-on-failure --no-tests=error -j 2 -L velmora_net_tests "$@" || status=1
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    ctest --output-on-failure --no-tests=error -j 2 -L velmora_show_tests -R 'Controller' "$@" || status=1
exit $status
