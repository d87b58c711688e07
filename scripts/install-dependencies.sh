#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, only what is missing.
# Uses sudo when not run as root.
set -euo pipefail

packages=(build-essential cmake pkg-config git
          libgtest-dev libgmock-dev libbenchmark-dev
          libcairo2-dev libfreetype-dev zlib1g-dev nlohmann-json3-dev libcli11-dev libfmt-dev libcpp-httplib-dev
          libeigen3-dev
          python3 python3-dev python3-numpy python3-pytest pybind11-dev python3-pybind11 dpkg-dev file man-db
          fonts-dejavu-core locales
          librsvg2-dev libpango1.0-dev libpoppler-glib-dev)  # the render tests draw our SVG and PDF as viewers do
# npm brings the web view's charting library, which the build embeds. A machine may have
# Node.js from elsewhere than Debian; only a missing command is installed.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
if [ "${DOVRANE_BROWSER_TESTS:-0}" = 1 ]; then
  command -v chromium >/dev/null 2>&1 || packages+=(chromium)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The web view's charting library, at the version of web/package-lock.json.
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -f "$root/web/node_modules/chart.js/package.json" ] ||
   ! grep -q "\"version\": \"$(sed -n 's/.*"chart.js": "\([^"]*\)".*/\1/p' "$root/web/package.json")\"" \
     "$root/web/node_modules/chart.js/package.json"; then
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
