#!/usr/bin/env bash
# Builds and runs every test: the plain build, the ASan+UBSan build, the TSan build, the
# Windows DLL cross-built with MinGW-w64 and tested under Wine, and the web panel's page in a
# real browser (Debian's chromium, driven by Playwright from npm).
#   scripts/test.sh                 all stages
#   scripts/test.sh release asan    only the named stages (release, asan, tsan, windows, web)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
jobs=${JOBS:-$(nproc)}
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(release asan tsan windows web)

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
    web)
      # The page in headless chromium against ptzweb on the simulated fleet; the npm packages come
      # from the lock file. The figures (press to first wire byte, live frame rate) go to build/web/.
      command -v npm >/dev/null || { SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo; $SUDO apt-get install -y -qq npm; }
      cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
      cmake --build build/release -j "$jobs" --target ptzweb
      mkdir -p build/web
      (cd ptzlink/tools/ptzweb/browser && npm ci --no-audit --no-fund --loglevel=error &&
        PTZWEB="$top/build/release/bin/ptzweb" PTZWEB_OUT="$top/build/web" node --test panel.test.mjs) ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
done
