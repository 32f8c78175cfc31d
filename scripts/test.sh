#!/usr/bin/env bash
# Builds Tallyrun and runs every automated test. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default

source scripts/test-environment.sh
ctest --preset default "$@"
