#!/usr/bin/env bash
# Builds everything and runs every test: the normal build with the desktop
# program, the core once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the file-loader fuzz targets for a bounded number of inputs.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/deps.sh"
boq_install_packages "${BOQ_BUILD_PACKAGES[@]}" "${BOQ_TEST_PACKAGES[@]}" clang libclang-rt-14-dev
jobs=$(nproc)

echo "== build and test"
cmake -S "$top" -B "$top/build" -G Ninja >/dev/null
cmake --build "$top/build" -j "$jobs"
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

echo "== install, Debian package, desktop files and manual pages"
"$top/scripts/check_install.sh" "$top/build"

echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$top" -B "$top/build-asan" -G Ninja -DBOQ_SANITIZE=ON -DBOQ_WITH_QT=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs"

echo "== fuzzing the loaders and the import"
cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DBOQ_FUZZ=ON -DBOQ_WITH_QT=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build-fuzz" -j "$jobs"
ctest --test-dir "$top/build-fuzz" --output-on-failure -R '^fuzz_'
