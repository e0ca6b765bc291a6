#!/usr/bin/env bash
# Builds BOQ if needed and starts it in the per-user data folder, with the
# starter brain THINK.BOQ put there on the first run. Without a display it
# explains how to chat in the terminal and starts the terminal chat.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/deps.sh"
boq_install_packages "${BOQ_BUILD_PACKAGES[@]}"

build="$top/build-release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
have_display=""
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  have_display=1
fi
# The terminal chat needs only boq-cli and the starter brain it makes.
targets=(boq-cli starter_brain)
[ -n "$have_display" ] && targets+=(boq)
cmake --build "$build" --target "${targets[@]}" >/dev/null

data="${XDG_DATA_HOME:-$HOME/.local/share}/BOQ"
mkdir -p "$data"
if [ ! -e "$data/THINK.BOQ" ] && [ ! -e "$data/.starter-installed" ]; then
  cp "$build/data/THINK.BOQ" "$data/THINK.BOQ"
  touch "$data/.starter-installed"
fi
cd "$data"

if [ -n "$have_display" ]; then
  exec "$build/src/ui/boq"
fi

cat <<MSG
BOQ has no display to open its window on. Chat in the terminal instead:

  $build/src/boq-cli chat "$data/THINK.BOQ" --save

Type a sentence and press Enter; BOQ answers. End with Ctrl+D (the brain is
saved with --save). See "boq-cli --help" for importing texts and more.
MSG
if [ -t 0 ]; then
  echo
  exec "$build/src/boq-cli" chat "$data/THINK.BOQ" --save
fi
