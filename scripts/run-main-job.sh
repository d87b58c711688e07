#!/usr/bin/env bash
# The main job on the embedded default: the ethanol-water T-x-y diagram at 101.325 kPa
# on the default fluid package (NRTL), drawn into out/ethanol-water-txy/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-dependencies.sh"
"$root/scripts/build.sh"
out="$root/out/ethanol-water-txy"
"$root/build/bin/dovrane" plot --package default --components Ethanol,Water --diagram txy \
  --pressure 101.325 --out "$out"
echo "The diagram is in $out/plot.png (and plot.svg; the table in table.csv)."
