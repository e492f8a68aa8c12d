#!/usr/bin/env bash
# Installs the npm packages of the browser tests (tests/web) from their lock file, locally.
# Idempotent: nothing is fetched when node_modules already matches package-lock.json.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="$root/tests/web"
stamp="$folder/node_modules/.velmora-lock"

if [ -f "$stamp" ] && cmp -s "$folder/package-lock.json" "$stamp"; then
    exit 0
fi

echo "Installing the npm packages of tests/web"
cd "$folder"
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
