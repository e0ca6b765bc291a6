#!/usr/bin/env bash
# Checks what "cmake --install" and "cpack -G DEB" make of a finished build:
# the installed programs run and chat with the installed starter brain, the
# desktop entry, the AppStream metainfo, the file type, the manual pages and
# the bash completion are sound, and the Debian package holds every installed
# file and passes lintian without errors. Nothing outside a temporary folder
# is touched.
#
# usage: scripts/check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check_install.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
share="$root/usr/share"

fail() {
  echo "check_install: $*" >&2
  exit 1
}
step() { echo "-- $*"; }
# The programs run with their own home, never the user's, and see no desktop.
isolated() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
    -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID \
    -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" "$@"
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

step "cmake --install into a temporary DESTDIR"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./|/|' | sort) >"$work/installed"
for file in /usr/bin/boq /usr/bin/boq-cli /usr/share/boq/THINK.BOQ \
  /usr/share/man/man1/boq.1.gz /usr/share/man/man1/boq-cli.1.gz \
  /usr/share/bash-completion/completions/boq-cli /usr/share/mime/packages/boq.xml \
  /usr/share/icons/hicolor/48x48/apps/boq.png /usr/share/icons/hicolor/scalable/apps/boq.svg \
  /usr/share/doc/boq/copyright /usr/share/doc/boq/changelog.gz; do
  grep -qxF "$file" "$work/installed" || fail "not installed: $file"
done

step "the installed programs: --version, and a first chat with the starter brain"
[ "$(isolated "$root/usr/bin/boq-cli" --version)" = "boq-cli $version" ] ||
  fail "boq-cli --version does not say $version"
# --help and --version answer without a display.
[ "$(isolated "$root/usr/bin/boq" --version)" = "boq $version" ] ||
  fail "boq --version does not say $version"
isolated "$root/usr/bin/boq" --help | grep -q '^Uso: boq ' || fail "boq --help is not the Italian help"
# A chat without BRAIN copies the installed starter brain into the data
# folder, as the first start of the desktop program does.
turn=$(echo "ciao, come stai?" | isolated "$root/usr/bin/boq-cli" chat --transcript)
echo "$turn" | sed 's/^/   /'
echo "$turn" | grep -q '^U[+=]	' || fail "the chat turn shows no user line"
echo "$turn" | grep -q '^A[+=]	' || fail "the chat turn has no answer"
cmp -s "$share/boq/THINK.BOQ" "$work/home/.local/share/BOQ/THINK.BOQ" ||
  fail "the first chat did not copy the installed starter brain into the data folder"

step "desktop-file-validate and appstreamcli validate"
desktop=$(ls "$share"/applications/*.desktop)
[ "$(echo "$desktop" | wc -l)" -eq 1 ] || fail "expected one desktop entry, found: $desktop"
desktop-file-validate "$desktop"
grep -qx 'Exec=boq %f' "$desktop" || fail "the desktop entry does not run boq %f"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml

step "the file type of .boq files"
mime_type=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
[ "$mime_type" = "application/x-boq-vocabulary" ] || fail "the desktop entry opens '$mime_type'"
XDG_DATA_DIRS="$share" update-mime-database "$share/mime"
XDG_DATA_DIRS="$share" update-desktop-database "$share/applications"
mkdir -p "$work/files"
cp "$share/boq/THINK.BOQ" "$work/files/THINK.BOQ"
cp "$share/boq/THINK.BOQ" "$work/files/mio.boq"
cp "$share/boq/THINK.BOQ" "$work/files/senza-estensione"
for file in THINK.BOQ mio.boq senza-estensione; do
  found=$(isolated env XDG_DATA_DIRS="$share" xdg-mime query filetype "$work/files/$file")
  [ "$found" = "$mime_type" ] || fail "xdg-mime says $file is '$found', not $mime_type"
done
# Double-clicking such a file starts the desktop entry.
opener=$(isolated env XDG_DATA_DIRS="$share" xdg-mime query default "$mime_type")
[ "$opener" = "$(basename "$desktop")" ] || fail "$mime_type opens with '$opener'"

step "manual pages render without warnings"
for page in "$share"/man/man1/boq.1.gz "$share"/man/man1/boq-cli.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$(basename "$page") has no NAME"
done

step "bash completion of boq-cli"
mkdir -p "$work/complete"
touch "$work/complete/mio.boq" "$work/complete/THINK.BOQ" "$work/complete/testo.txt"
completions=$(cd "$work/complete" && bash --norc --noprofile -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  complete_line() {
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
    _boq_cli boq-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "; echo
  }
  complete_line boq-cli ch
  complete_line boq-cli chat ""
  complete_line boq-cli chat mio.boq --
  complete_line boq-cli import mio.boq ""
' bash "$share/bash-completion/completions/boq-cli")
expected="chat 
THINK.BOQ mio.boq 
-- --help --no-learn --save --transcript --verbose --version 
THINK.BOQ mio.boq testo.txt "
[ "$completions" = "$expected" ] || fail "bash completion gave:
$completions"

step "cpack -G DEB"
if ! output=$(cd "$build" && cpack -G DEB -B "$work/package" 2>&1); then
  echo "$output" >&2
  fail "cpack failed"
fi
deb=$(ls "$work"/package/boq_"$version"_*.deb)
dpkg-deb -f "$deb" Package Version Section Maintainer Depends | sed 's/^/   /'
for field in Maintainer Section Description Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 ||
  fail "the package's dependencies do not come from the libraries it links"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort >"$work/packaged"
missing=$(comm -23 "$work/installed" "$work/packaged")
[ -z "$missing" ] || fail "installed but not in the package: $missing"
extra=$(comm -13 "$work/installed" "$work/packaged")
[ -z "$extra" ] || fail "in the package but not installed: $extra"
# The package's stripped programs still run.
dpkg-deb -x "$deb" "$work/unpacked"
[ "$(isolated "$work/unpacked/usr/bin/boq-cli" --version)" = "boq-cli $version" ] ||
  fail "the packaged boq-cli does not run"

step "lintian"
# Errors fail the check; warnings are listed.
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
report=$(echo "$report" | grep -v '^running with root privileges' || true)
echo "${report:-no errors, no warnings}" | sed 's/^/   /'
[ "$status" -eq 0 ] || fail "lintian reports errors"

echo "install, package and desktop files: all checks passed"
