#!/usr/bin/env bash
# Every test: installs what is missing, builds, runs the unit and integration tests
# under CTest, then the same tests built with the address and undefined-behaviour
# sanitizers, then the browser tests of the web view in headless Chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export DOVRANE_BROWSER_TESTS="${DOVRANE_BROWSER_TESTS:-1}"
"$root/scripts/install-dependencies.sh"
jobs="$(nproc 2>/dev/null || echo 2)"

# Tests never touch the user's own registry of extensions.
export DOVRANE_REGISTRY="$root/build/test-registry.json"

"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

if [ "${DOVRANE_SANITIZER_TESTS:-1}" = 1 ]; then
  DOVRANE_BUILD_DIR="$root/build-sanitize" DOVRANE_BUILD_TYPE=Debug \
    "$root/scripts/build.sh" -DDOVRANE_SANITIZE=ON -DDOVRANE_BENCHMARKS=OFF
  (cd "$root/build-sanitize" && DOVRANE_REGISTRY="$root/build-sanitize/test-registry.json" \
     ctest --output-on-failure -j "$jobs")
fi

if [ "$DOVRANE_BROWSER_TESTS" = 1 ] && [ -x "$root/web/tests/run.sh" ]; then
  "$root/web/tests/run.sh" "$root/build/bin/dovrane"
fi
