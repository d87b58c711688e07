#!/usr/bin/env bash
# The installed tree works without the source and build trees: installs the build in
# build/ (or $1) into a temporary prefix, then, each in a clean environment (no
# DOVRANE_DATA_DIR, a scratch HOME, Debian's python3):
#   - builds examples/cpp with find_package(dovrane), shared and static, and runs it;
#   - builds it again with pkg-config alone, and runs it;
#   - draws the ethanol-water T-x-y with the installed `dovrane plot` and compares its
#     table.csv with dovrane.txy from the installed Python module: identical doubles;
#   - reads the man pages and completes a command with the bash completion;
#   - builds the Debian package (cpack -G DEB), lists its contents, unpacks it into a
#     scratch root (dpkg -x) and runs the program and the module from there.
# Ends with "install: N passed, N failed"; exits 1 when a check failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
python=/usr/bin/python3
scratch="$(mktemp -d "${TMPDIR:-/tmp}/dovrane-install.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
mkdir -p "$scratch/home"

passed=0
failed=0
check() {  # check NAME COMMAND...: runs the command, output to a log shown on failure
  local name="$1"; shift
  local log="$scratch/log-$((passed + failed))"
  if "$@" >"$log" 2>&1; then
    passed=$((passed + 1)); echo "install: ok    $name"
  else
    failed=$((failed + 1)); echo "install: FAIL  $name"; sed 's/^/    /' "$log"
  fi
}
# A clean environment: what a user's shell has, and nothing of this build.
clean() { env -i PATH=/usr/bin:/bin HOME="$scratch/home" LANG=C.UTF-8 "$@"; }

site="$prefix/lib/python3/dist-packages"
pressure=101.325
steps=50

install_tree() {
  cmake --install "$build" --prefix "$prefix" >/dev/null && test -x "$prefix/bin/dovrane" &&
    (cd "$prefix" && find . -type f -o -type l | grep -v '^./share/dovrane/data/thermo/' | sort &&
      echo "./share/dovrane/data/thermo/: $(ls share/dovrane/data/thermo | wc -l) files") | tee "$scratch/tree"
}
cpp_example() {  # cpp_example shared|static
  clean cmake -S "$root/examples/cpp" -B "$scratch/example-$1" -DCMAKE_PREFIX_PATH="$prefix" -DDOVRANE_LINK="$1" &&
    clean cmake --build "$scratch/example-$1" &&
    clean "$scratch/example-$1/ethanol_water" "$scratch/example-$1.csv" &&
    test "$(wc -l <"$scratch/example-$1.csv")" -eq $((steps + 1))
}
pkg_config_example() {
  local flags
  flags="$(clean env PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs dovrane)" &&
    echo "pkg-config: $flags" &&
    clean c++ "$root/examples/cpp/ethanol_water.cpp" -o "$scratch/example-pc" $flags -Wl,-rpath,"$prefix/lib" &&
    clean "$scratch/example-pc"
}
same_table() {  # same_table PROGRAM SITE-PACKAGES
  rm -rf "$scratch/plot" &&
    clean DOVRANE_REGISTRY="$scratch/registry.json" "$1" plot --package NRTL --components Ethanol,Water \
      --diagram txy --pressure $pressure --steps $steps --out "$scratch/plot" &&
    clean PYTHONPATH="$2" $python "$root/examples/python/compare_with_plot.py" "$scratch/plot/table.csv" \
      NRTL Ethanol,Water $pressure $steps &&
    clean PYTHONPATH="$2" $python -c "import dovrane, sys; d = dovrane.data_folder(); print(d); sys.exit(not d.startswith('$(dirname "$2")'.rsplit('/lib', 1)[0]))"
}
serve_help() {  # the view's program is installed beside the tool it hands over to
  clean "$prefix/bin/dovrane" serve --help | grep -q -- '--port'
}
python_example() {
  (cd "$scratch" && clean PYTHONPATH="$site" DOVRANE_FIGURE="$scratch/figure.png" $python \
    "$root/examples/python/ethanol_water_notebook.py")
}
man_and_completion() {
  for page in "$prefix"/share/man/man1/*.1; do
    clean MANWIDTH=100 man -l "$page" >/dev/null || return 1
  done
  ls "$prefix"/share/man/man1 &&
    test "$(clean bash -c "source '$prefix/share/bash-completion/completions/dovrane'; COMP_WORDS=(dovrane pl); COMP_CWORD=1; _dovrane; echo \${COMPREPLY[*]}")" = plot &&
    test "$(clean bash -c "source '$prefix/share/bash-completion/completions/dovrane'; COMP_WORDS=(dovrane plot --basis ma); COMP_CWORD=3; _dovrane; echo \${COMPREPLY[*]}")" = mass
}
debian_package() {
  rm -f "$build"/dovrane_*.deb &&
    (cd "$build" && cpack -G DEB >/dev/null) &&
    deb="$(ls "$build"/dovrane_*.deb)" &&
    dpkg-deb --info "$deb" && dpkg-deb --contents "$deb" | tee "$scratch/deb-contents" &&
    dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | grep -qx './prerm' &&
    dpkg -x "$deb" "$scratch/root" &&
    same_table "$scratch/root/usr/bin/dovrane" "$scratch/root/usr/lib/python3/dist-packages"
}

check "install into a temporary prefix" install_tree
check "C++ example with find_package (shared)" cpp_example shared
check "C++ example with find_package (static)" cpp_example static
check "C++ example with pkg-config" pkg_config_example
check "installed dovrane plot and Python module: the same T-x-y" same_table "$prefix/bin/dovrane" "$site"
check "installed dovrane serve" serve_help
check "Python notebook example" python_example
check "man pages and bash completion" man_and_completion
check "Debian package: contents, unpacked and run" debian_package
# The listings, for the record of the run.
if [ -f "$scratch/tree" ]; then echo "install: the install tree"; sed 's/^/    /' "$scratch/tree"; fi
if [ -f "$scratch/deb-contents" ]; then
  echo "install: the Debian package's files"; grep -v '/$' "$scratch/deb-contents" | sed 's/^/    /'
fi
echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
