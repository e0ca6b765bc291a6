#!/usr/bin/env bash
# Builds the benchmark corpus from Debian's Italian fortunes (package
# fortunes-it), installing it when missing. Prints the corpus path.
# The fortune separators "%" are dropped; everything else is kept as written.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
boq_install_packages fortunes-it >&2
out="${1:-$top/build/bench-corpus.txt}"
mkdir -p "$(dirname "$out")"
dir=/usr/share/games/fortunes/it
find "$dir" -maxdepth 1 -type f ! -name '*.dat' ! -name '*.u8' -print0 | sort -z |
  xargs -0 cat | grep -v '^%$' >"$out"
echo "$out"
