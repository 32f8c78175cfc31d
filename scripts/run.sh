#!/usr/bin/env bash
# Builds Tallyrun and starts it. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target tallyrun
exec build/bin/tallyrun "$@"
