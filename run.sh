#!/usr/bin/env bash
# Builds and starts Velmora: ./run.sh [project.VLMprj]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" Release "$root/build/release" Velmora

program="$root/build/release/app/Velmora"

if [ -z "${DISPLAY:-}" ]; then
    # No display here: start one virtual display, so the program and its web remote still run.
    for n in $(seq 99 -1 50); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { number=$n; break; }
    done
    echo "No display found: starting a virtual display (Xvfb) on :$number for Velmora."
    Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
    export DISPLAY=":$number"
    for _ in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$number" ] && break
        sleep 0.1
    done
fi

"$program" "$@"
