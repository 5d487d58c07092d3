#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need: emscripten (with its own
# prebuilt libraries; it works offline), acorn for its JavaScript optimiser, and Chromium for the
# end-to-end test. Idempotent; run as root on Debian 12 after scripts/setup.sh.
set -euo pipefail

PACKAGES=(emscripten node-acorn nodejs npm chromium)

if [ "$(id -u)" -ne 0 ]; then
  echo "web/setup.sh: run as root (it installs Debian packages)" >&2
  exit 1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A machine whose node and npm come from elsewhere keeps them.
if command -v node >/dev/null 2>&1; then
  tmp=(); for p in "${missing[@]}"; do [ "$p" = nodejs ] || tmp+=("$p"); done; missing=("${tmp[@]+"${tmp[@]}"}")
fi
if command -v npm >/dev/null 2>&1; then
  tmp=(); for p in "${missing[@]}"; do [ "$p" = npm ] || tmp+=("$p"); done; missing=("${tmp[@]+"${tmp[@]}"}")
fi
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
