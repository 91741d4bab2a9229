#!/usr/bin/env bash
# Builds and runs every test: the plain build, the ASan+UBSan build, the TSan build, and the
# Windows DLL cross-built with MinGW-w64 and tested under Wine.
#   scripts/test.sh                 all stages
#   scripts/test.sh release asan    only the named stages (release, asan, tsan, windows)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
jobs=${JOBS:-$(nproc)}
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(release asan tsan windows)

configure_and_test() {   # dir, cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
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
      configure_and_test build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
done
