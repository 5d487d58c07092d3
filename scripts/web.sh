#!/usr/bin/env bash
# Builds the browser version and serves it on http://127.0.0.1:8080/ (Debian 12, as root: it
# installs what it needs first). Open the address in a browser, or on a phone that can reach this
# machine (PORT and HOST change where it listens: HOST=0.0.0.0 for other devices).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/web/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target crowdrun
port="${PORT:-8080}"
host="${HOST:-127.0.0.1}"
echo "crowdrun: open http://${host}:${port}/ in a browser"
exec node scripts/web/serve.mjs build/web/apps/crowdrun "$port" "$host"
