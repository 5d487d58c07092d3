#!/usr/bin/env bash
# The browser build and its tests: builds the web preset, runs the web toolchain's own checks under
# node (ctest --preset web), then the end-to-end tests in Debian's Chromium (a phone with a touch
# screen). Screenshots and figures land in build/web/e2e. Debian 12, as root.
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/web/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset web
cmake --build --preset web -j "$jobs"
ctest --preset web
# Exactly the locked versions, and no package scripts run.
npm ci --prefix tests/web/e2e --no-audit --no-fund --ignore-scripts
node --test tests/web/e2e/save.test.mjs tests/web/e2e/phone.test.mjs
