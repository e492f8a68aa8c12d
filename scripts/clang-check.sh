#!/usr/bin/env bash
# Builds the program with clang, in a build folder of its own, with every warning in our own
# code an error: scripts/clang-check.sh [build folder]. The tests build with GCC; this keeps the
# product code warning-clean (and valid C++) for the second compiler too. ccache makes a run
# after a small change take seconds.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$root/build/clang}"

if [ ! -f "$folder/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -G Ninja -S "$root" -B "$folder" -DCMAKE_BUILD_TYPE=Release \
        -DVELMORA_WARNINGS_AS_ERRORS=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF
fi

cmake --build "$folder" --target Velmora
echo "clang: the program builds without a warning"
