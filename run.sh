#!/usr/bin/env bash
# Builds BOQ if needed and starts it in the per-user data folder, where the
# program itself puts the starter brain THINK.BOQ on its first start. Without
# a display it explains how to chat in the terminal and starts the terminal
# chat, which takes the same brain.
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
# The terminal chat needs only boq-cli and the starter brain it makes; both
# programs find the starter brain in the build folder.
targets=(boq-cli starter_brain)
[ -n "$have_display" ] && targets+=(boq)
cmake --build "$build" --target "${targets[@]}" >/dev/null

# A vocabulary that the settings name without a folder is looked for here.
data="${XDG_DATA_HOME:-$HOME/.local/share}/BOQ"
mkdir -p "$data"
cd "$data"

if [ -n "$have_display" ]; then
  exec "$build/src/ui/boq"
fi

cat <<MSG
BOQ has no display to open its window on. Chat in the terminal instead:

  $build/src/boq-cli chat --save

Type a sentence and press Enter; BOQ answers. End with Ctrl+D (the brain is
saved with --save). See "boq-cli --help" for importing texts and more.
MSG
if [ -t 0 ]; then
  echo
  exec "$build/src/boq-cli" chat --save
fi
