#!/usr/bin/env bash
# The main job on the embedded default: the ethanol-water T-x-y diagram at 101.325 kPa
# on the default fluid package (NRTL), drawn into out/ethanol-water-txy/.
# With the argument "serve" it starts the view in a browser instead
# (http://127.0.0.1:8080/ unless --port is given after it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-dependencies.sh"
"$root/scripts/build.sh"
if [ "${1:-}" = serve ]; then
  shift
  exec "$root/build/bin/dovrane" serve "$@"
fi
out="$root/out/ethanol-water-txy"
"$root/build/bin/dovrane" plot --package default --components Ethanol,Water --diagram txy \
  --pressure 101.325 --out "$out"
echo "The diagram is in $out/plot.png (and plot.svg; the table in table.csv, the record in plot.json)."
echo "For the view in a browser: $0 serve   (then open http://127.0.0.1:8080/)"
