# Installs the Debian packages given as arguments when any is missing.
# Sourced by run.sh and test.sh.
boq_install_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >&2
}

# libqt6svg6 carries Qt's SVG image plugin (for SVG icon themes);
# qt6-translations-l10n puts Qt's own dialogs (files, printing) into Italian.
BOQ_BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev libbenchmark-dev qt6-base-dev
  libgl-dev adwaita-icon-theme libqt6svg6 qt6-translations-l10n fonts-liberation2)

# The install check of test.sh (scripts/check_install.sh): manual pages,
# desktop and AppStream validators, the file-type database and its lookup,
# the bash completion, the Debian package (dpkg-shlibdeps needs file) and
# lintian.
BOQ_TEST_PACKAGES=(help2man desktop-file-utils appstream shared-mime-info xdg-utils
  libfile-mimeinfo-perl man-db bash-completion dpkg-dev file lintian)
