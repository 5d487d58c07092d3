#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the release game if needed and starts it.
# Extra arguments go to the game (for example --size 720x1280).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target crowdrun
exec ./build/release/apps/crowdrun/crowdrun --assets ./build/release/assets "$@"
