#!/usr/bin/env bash
# Builds Tallyrun and starts it. Installs the missing Debian packages that building and running need
# first (scripts/install-deps.sh run: not those of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake --preset run
cmake --build --preset run --target tallyrun
exec build/bin/tallyrun "$@"
