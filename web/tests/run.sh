#!/usr/bin/env bash
# Runs the browser tests of the web view: installs playwright-core from npm when
# missing (no browser download: Debian's chromium on PATH is used), then drives the
# built `dovrane serve` in headless Chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dovrane="${1:?usage: run.sh PATH-TO-dovrane}"
chromium="${DOVRANE_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}"
if [ -z "$chromium" ]; then
  echo "No chromium on PATH (install Debian's chromium, or set DOVRANE_CHROMIUM)" >&2
  exit 1
fi
cd "$here"
if [ ! -d node_modules/playwright-core ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error
fi
export DOVRANE_BIN="$(cd "$(dirname "$dovrane")" && pwd)/$(basename "$dovrane")"
export DOVRANE_CHROMIUM="$chromium"
export DOVRANE_SCREENSHOTS="${DOVRANE_SCREENSHOTS:-$(dirname "$DOVRANE_BIN")/../web-screenshots}"
mkdir -p "$DOVRANE_SCREENSHOTS"
node --test --test-concurrency=1 view.test.mjs
