#!/usr/bin/env bash
# Builds and runs every test: the plain build, the ASan+UBSan build, the TSan build, the
# Windows DLL cross-built with MinGW-w64 and tested under Wine (and packed as a zip), and the
# package stage: Release and Debug builds, the installed tree and the Debian packages as a user
# gets them (scripts/check-package.sh).
#   scripts/test.sh                 all stages
#   scripts/test.sh release asan    only the named stages (release, asan, tsan, windows, package)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
jobs=${JOBS:-$(nproc)}
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(release asan tsan windows package)

# Our CI treats every warning as an error.
configure_and_build() {   # dir, cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DPTZLINK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

configure_and_test() {   # dir, cmake args...
  configure_and_build "$@"
  (cd "$1" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

# The Windows DLL as users get it: a zip of the DLL, its import library, Ptzlink.h and Ptzlink.def.
check_dll_zip() {   # build dir
  local dir=$1 zip listing
  rm -rf "$dir/packages"
  (cd "$dir" && cpack -G ZIP >/dev/null)
  zip=$(ls "$dir"/packages/Ptzlink-*-win64.zip)
  listing=$(unzip -Z1 "$zip")
  echo "$listing" | sed 's/^/    /'
  for f in bin/Ptzlink.dll include/Ptzlink.h lib/Ptzlink.def; do
    grep -q "/$f\$" <<<"$listing" || { echo "$zip lacks $f" >&2; return 1; }
  done
  echo "$(basename "$zip"): DLL, header and .def present"
}

for stage in "${stages[@]}"; do
  echo "=== $stage ==="
  case $stage in
    release) configure_and_test build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    asan)
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        configure_and_test build/asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined -DBUILD_BENCHMARKS=OFF ;;
    tsan)
      TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        configure_and_test build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=thread -DBUILD_BENCHMARKS=OFF ;;
    windows)
      export WINEPREFIX="$top/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      [ -d "$WINEPREFIX" ] || wineboot --init >/dev/null 2>&1 || true
      configure_and_test build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
      check_dll_zip build/windows ;;
    package)
      # Release (-O3) and Debug, as a user configures them. The Debug build uses the system's other
      # compiler (clang) and leaves the tests out, as a build without GoogleTest and Google
      # Benchmark does.
      configure_and_build build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
      CC=clang CXX=clang++ configure_and_build build/debug -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF
      bash scripts/check-package.sh build/package ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
done
