#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh <Release|RelWithDebInfo|Debug> <folder> [targets...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
type="${1:-Release}"
folder="${2:-$root/build/release}"
shift 2 || true

if [ ! -f "$folder/build.ninja" ]; then
    cmake -G Ninja -S "$root" -B "$folder" -DCMAKE_BUILD_TYPE="$type"
fi

if [ $# -gt 0 ]; then
    cmake --build "$folder" --target "$@"
else
    cmake --build "$folder"
fi
