#!/usr/bin/env bash
# Installs what the sanitizer and fuzz builds need beyond scripts/setup.sh: Debian's clang 14 and
# its compiler-rt (libFuzzer and the sanitizer runtimes). Kept out of setup.sh because it is large
# and neither playing the game nor its plain test build needs it. Idempotent; run as root on
# Debian 12.
set -euo pipefail

PACKAGES=(clang libclang-rt-14-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "clang-deps.sh: missing ${missing[*]}; run as root to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y --no-install-recommends "${missing[@]}"
