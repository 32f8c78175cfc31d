#!/usr/bin/env bash
# Builds Tallyrun with AddressSanitizer and UndefinedBehaviorSanitizer (preset "asan", in
# build-asan/) and runs the automated tests under them: any memory error or undefined behaviour
# fails its test. Leak detection is off (Qt and fontconfig keep caches to the end of the process).
# The preset leaves out the tests whose time goes to something other than our code: a compositor
# (label wayland), a browser (browser), building and checking the package (package) and the
# source format (format); the test command runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all
cmake --preset asan
cmake --build --preset asan

source scripts/test-environment.sh
ctest --preset asan "$@"
