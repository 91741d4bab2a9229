#!/usr/bin/env bash
# Builds and runs every test: the formatting and member-naming checks, the lock annotations under
# clang's thread-safety analysis, the plain build, the ASan+UBSan build, the TSan build, the Windows
# DLL cross-built with MinGW-w64 and tested under Wine (and packed as a zip), the libFuzzer targets
# for a bounded time, the pages of the web panel and of the live stand-in host in a real browser
# (Debian's chromium, driven by Playwright from npm), and the package stage: Release and Debug builds, the installed tree and the
# Debian packages as a user gets them (scripts/check-package.sh).
#   scripts/test.sh                 all stages
#   scripts/test.sh release asan    only the named stages (format, tidy, thread-safety, release,
#                                   asan, tsan, windows, fuzz, web, package)
# The format stage checks every tracked C/C++ source against .clang-format and changes nothing;
# `clang-format -i FILE` formats one. The tidy stage checks the names of Ptzlink's members with
# clang-tidy (ptzlink/.clang-tidy) over every source of the POSIX build.
# FUZZ_SECONDS (default 45) bounds each fuzz target; the stage fails on a finding, or when the
# targets together ran fewer than FUZZ_MIN_INPUTS (default 1000000) inputs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
jobs=${JOBS:-$(nproc)}
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(format tidy thread-safety release asan tsan windows fuzz web package)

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

# Every test binary of navlens and the stand-in host once more, each whole in one process with its
# cases in random order, for a few seeds (SHUFFLE_SEEDS, default three random ones, printed): a case
# that needs another case to run before it, or leaves state behind, fails here. ctest runs each
# case in a process of its own and cannot see that.
shuffle_tests() {   # build dir
  local dir seeds=${SHUFFLE_SEEDS:-"$((RANDOM + 1)) $((RANDOM + 1)) $((RANDOM + 1))"} failed=0 runs=0 binary seed
  dir=$(cd "$1" && pwd)
  local -A pids
  mkdir -p "$dir/shuffle"
  for binary in "$dir"/bin/velahost_tests "$dir"/bin/navlens_*_tests; do
    [ -x "$binary" ] || continue
    (for seed in $seeds; do
       log="$dir/shuffle/$(basename "$binary").$seed.log"
       if ! (cd "$dir" && "$binary" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1); then
         echo "shuffled: $(basename "$binary") FAILED with seed $seed ($log):"
         grep -E '^\[  FAILED  \]|Failure$' "$log" | head -n 20
         echo "  again: $binary --gtest_shuffle --gtest_random_seed=$seed"
         exit 1
       fi
     done) &
    pids[$binary]=$!
  done
  for binary in "${!pids[@]}"; do
    wait "${pids[$binary]}" || failed=1
    runs=$((runs + 1))
  done
  echo "shuffled: $runs test binaries of navlens and velahost, each in one process with seeds $seeds"
  return "$failed"
}

check_format() {   # every tracked *.cpp and *.h as .clang-format wants it
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
  echo "format: $(git ls-files '*.cpp' '*.h' | wc -l) files formatted"
}

# Every header of Ptzlink is checked with the sources that include it.
tidy_headers='.*/ptzlink/.*'

check_names() {   # clang-tidy's naming check on every ptzlink source of the compilation database
  cmake -S . -B build/tidy -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_NAVLENS=OFF \
    -DBUILD_BENCHMARKS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  local files
  mapfile -t files < <(python3 -c '
import json, sys
for entry in json.load(open("build/tidy/compile_commands.json")):
    if entry["file"].startswith(sys.argv[1] + "/ptzlink/"): print(entry["file"])
' "$top")
  local out status=0
  out=$(printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p build/tidy --quiet \
    --header-filter="$tidy_headers" --extra-arg=-w 2>&1) || status=$?
  grep -v 'warnings\? generated\.$' <<<"$out" || true
  if [ "$status" -ne 0 ]; then echo "tidy: member names that ptzlink/.clang-tidy does not allow" >&2; return 1; fi
  echo "tidy: ${#files[@]} sources, member names as ptzlink/.clang-tidy wants them"
}

# The same analysis of the Windows platform sources, which the POSIX build does not compile: clang
# checks them for the MinGW-w64 target with the cross compiler's C++ library, without building.
check_win32_locks() {
  local cxx=x86_64-w64-mingw32-g++-posix inc files
  inc=$(dirname "$("$cxx" -print-libgcc-file-name)")/include/c++
  files=(ptzlink/platform/win32/*.cpp)
  printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 1 clang++ --target=x86_64-w64-mingw32 -fsyntax-only \
    -std=c++20 -nostdinc++ -isystem "$inc" -isystem "$inc/x86_64-w64-mingw32" -isystem "$inc/backward" \
    -DPTZLINK_BUILDING -Iptzlink/include -I. -Wthread-safety -Wthread-safety-beta -Werror
  echo "thread-safety: ${#files[@]} Windows platform sources analysed for the MinGW-w64 target"
}

run_fuzzers() {   # every libFuzzer target at once, each in its own folder under build/fuzz/runs
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPTZLINK_FUZZERS=ON -DBUILD_NAVLENS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzzers
  local seconds=${FUZZ_SECONDS:-45} minimum=${FUZZ_MIN_INPUTS:-1000000} total=0 failed=0 name
  local targets=(reply_parser_fuzzer visca_reply_fuzzer canon_reply_fuzzer ini_text_fuzzer)
  local -A pids
  for name in "${targets[@]}"; do
    rm -rf "build/fuzz/runs/$name" && mkdir -p "build/fuzz/runs/$name/corpus"
    local extra=()
    [ "$name" = ini_text_fuzzer ] && extra=(-dict="$top/ptzlink/platform/tests/fuzz/IniText.dict")
    (cd "build/fuzz/runs/$name" && exec "$top/build/fuzz/bin/$name" -max_total_time="$seconds" -seed=1 \
      -print_final_stats=1 "${extra[@]}" corpus >log 2>&1) &
    pids[$name]=$!
  done
  for name in "${targets[@]}"; do
    local runs=0
    if ! wait "${pids[$name]}"; then
      failed=1
      echo "$name: FAILED (build/fuzz/runs/$name/log, crash-* there)"
      tail -n 30 "build/fuzz/runs/$name/log"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/runs/$name/log" | tail -n 1)
    echo "$name: ${runs:-0} inputs in ${seconds} s"
    total=$((total + ${runs:-0}))
  done
  echo "fuzz: $total inputs in all"
  [ "$failed" -eq 0 ] || return 1
  if [ "$total" -lt "$minimum" ]; then echo "fuzz: fewer than $minimum inputs" >&2; return 1; fi
}

for stage in "${stages[@]}"; do
  echo "=== $stage ==="
  case $stage in
    format) check_format ;;
    tidy) check_names ;;
    release)
      configure_and_test build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
      shuffle_tests build/release ;;
    asan)
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        configure_and_test build/asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined -DBUILD_BENCHMARKS=OFF ;;
    tsan)
      TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$top/scripts/tsan.supp" \
        configure_and_test build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=thread -DBUILD_BENCHMARKS=OFF ;;
    windows)
      export WINEPREFIX="$top/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      [ -d "$WINEPREFIX" ] || wineboot --init >/dev/null 2>&1 || true
      configure_and_test build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
      check_dll_zip build/windows ;;
    fuzz) run_fuzzers ;;
    thread-safety)
      # clang's analysis of the library's lock annotations; any finding fails the build.
      CC=clang CXX=clang++ cmake -S . -B build/thread-safety -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DPTZLINK_THREAD_SAFETY=ON -DBUILD_NAVLENS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
      cmake --build build/thread-safety -j "$jobs" --target Ptzlink
      check_win32_locks ;;
    web)
      # The pages in headless chromium: ptzweb on the simulated fleet, and velahost-web with the
      # navlens plug-in on the sample building. The npm packages come from the lock files. The
      # figures (press to first wire byte, live frame rates) go to build/web/.
      command -v npm >/dev/null || { SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo; $SUDO apt-get install -y -qq npm; }
      cmake -S . -B build/release -G Ninja -DPTZLINK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
      cmake --build build/release -j "$jobs" --target ptzweb velahost-web navlens
      mkdir -p build/web
      (cd ptzlink/tools/ptzweb/browser && npm ci --no-audit --no-fund --loglevel=error &&
        PTZWEB="$top/build/release/bin/ptzweb" PTZWEB_OUT="$top/build/web" node --test panel.test.mjs)
      (cd velahost/web/browser && npm ci --no-audit --no-fund --loglevel=error &&
        VELAHOST_WEB="$top/build/release/bin/velahost-web" SCENE="$top/velahost/scenes/building.json" \
        VELAHOST_WEB_OUT="$top/build/web" node --test live.test.mjs) ;;
    package)
      # Release (-O3) and Debug, as a user configures them. The Debug build uses the system's other
      # compiler (clang) and leaves the tests out, as a build without GoogleTest and Google
      # Benchmark does; configured without a prefix, it is the README's plain install.
      configure_and_build build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
      CC=clang CXX=clang++ configure_and_build build/debug -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF
      bash scripts/check-package.sh build/package build/debug ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
done
