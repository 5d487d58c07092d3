#!/usr/bin/env bash
# CI's fuzz step: every target for about 30 s (FUZZ_SMOKE_SECONDS), seeds and regression inputs
# first; fails on any crash.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec ./scripts/fuzz.sh "${FUZZ_SMOKE_SECONDS:-30}"
