#!/usr/bin/env bash
# Builds Tallyrun and runs every automated test. Installs the missing Debian packages of every group
# of scripts/install-deps.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all
cmake --preset default
cmake --build --preset default

source scripts/test-environment.sh
ctest --preset default "$@"
