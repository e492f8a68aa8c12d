#!/usr/bin/env bash
# Builds the request fuzz target with clang + libFuzzer (address and undefined-behaviour
# sanitizers) in a build folder of its own and runs it for a bounded time over a copy of the
# committed seed corpus: scripts/fuzz.sh [seconds] [build folder]. Exits non-zero on a finding.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
folder="${2:-$root/build/fuzz}"

mkdir -p "$folder"

sources=(
    "$root/fuzz/request_fuzzer.cpp"
    "$root/net/HttpRequest.cpp"
    "$root/net/HttpResponses.cpp"
    "$root/net/RequestHeadBuffer.cpp"
    "$root/net/RequestPath.cpp"
    "$root/net/Sha1.cpp"
    "$root/net/WebSocketFrame.cpp"
)

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "${sources[@]}" -o "$folder/request_fuzzer"

# New inputs go to a scratch copy; the committed seeds stay as they are.
rm -rf "$folder/corpus"
cp -r "$root/fuzz/corpus/request" "$folder/corpus"

cd "$folder"
./request_fuzzer -max_total_time="$seconds" -max_len=1200 -timeout=10 -print_final_stats=1 corpus 2>&1 | tail -n 15
echo "fuzz: request parser ran ${seconds} s without a finding"
