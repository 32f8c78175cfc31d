#!/usr/bin/env bash
# Builds Tallyrun with AddressSanitizer and UndefinedBehaviorSanitizer (preset "asan", in
# build-asan/) and runs every automated test under them: any memory error or undefined behaviour
# fails its test. Leak detection is off (Qt and fontconfig keep caches to the end of the process).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all
cmake --preset asan
cmake --build --preset asan

source scripts/test-environment.sh
ctest --preset asan "$@"
