#!/usr/bin/env bash
# Every test: installs what is missing, builds, runs the unit and integration tests
# under CTest (the Python module's pytest suite among them), then the installed tree
# (scripts/test-install.sh: a temporary prefix, the consumer examples, the Debian
# package), then the same tests built with the address and undefined-behaviour
# sanitizers, then the browser tests of the web view in headless Chromium. Each part
# that runs must pass; a part left out on purpose (DOVRANE_INSTALL_TESTS=0,
# DOVRANE_SANITIZER_TESTS=0, DOVRANE_BROWSER_TESTS=0) is said so, and a part that cannot
# run fails the whole.
# DOVRANE_JOBS sets the parallel build and test jobs (all processors by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export DOVRANE_BROWSER_TESTS="${DOVRANE_BROWSER_TESTS:-1}"
export DOVRANE_JOBS="${DOVRANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
"$root/scripts/install-dependencies.sh"

# Tests never touch the user's own registry of extensions.
export DOVRANE_REGISTRY="$root/build/test-registry.json"

"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j "$DOVRANE_JOBS")

if [ "${DOVRANE_INSTALL_TESTS:-1}" = 1 ]; then
  bash "$root/scripts/test-install.sh" "$root/build"
else
  echo "run-tests: the install tests are left out (DOVRANE_INSTALL_TESTS=$DOVRANE_INSTALL_TESTS)" >&2
fi

if [ "${DOVRANE_SANITIZER_TESTS:-1}" = 1 ]; then
  DOVRANE_BUILD_DIR="$root/build-sanitize" DOVRANE_BUILD_TYPE=Debug \
    "$root/scripts/build.sh" -DDOVRANE_SANITIZE=ON -DDOVRANE_BENCHMARKS=OFF
  (cd "$root/build-sanitize" && DOVRANE_REGISTRY="$root/build-sanitize/test-registry.json" \
     ctest --output-on-failure -j "$DOVRANE_JOBS")
else
  echo "run-tests: the sanitizer build is left out (DOVRANE_SANITIZER_TESTS=$DOVRANE_SANITIZER_TESTS)" >&2
fi

if [ "$DOVRANE_BROWSER_TESTS" = 1 ]; then
  # Run through bash: a checkout that lost the executable bit still runs them.
  bash "$root/web/tests/run.sh" "$root/build/bin/dovrane"
else
  echo "run-tests: the browser tests are left out (DOVRANE_BROWSER_TESTS=$DOVRANE_BROWSER_TESTS)" >&2
fi
