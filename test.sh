#!/usr/bin/env bash
# Builds Velmora and runs every test under a virtual display, with the framework's assertions and
# leak detectors on (a failed assertion or a leaked object fails its test). Exits non-zero on any
# failure.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
folder="$root/build/test"

"$root/scripts/install-deps.sh"
"$root/scripts/install-node-deps.sh"
"$root/scripts/build.sh" RelWithDebInfo "$folder"

# The same program from the second compiler, warnings as errors.
"$root/scripts/clang-check.sh" "$root/build/clang"

# The request parser under libFuzzer, for a bounded time, in a build folder of its own (run
# before the tests, so that the test runner's summary stays the last thing printed).
"$root/scripts/fuzz.sh" 30 "$root/build/fuzz"

jobs="$(nproc)"
export NO_PROXY=127.0.0.1,localhost no_proxy=127.0.0.1,localhost

cd "$folder"
# -noreset: every test process touches this shared server before it moves to one of its own,
# and a server that resets each time its last client leaves starts over under a newcomer.
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
    ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
