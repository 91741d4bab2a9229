#!/usr/bin/env bash
# The main job on built-in defaults: builds the project, then runs each scripts/demo.d/*.sh in
# order with the build and output folders given. Output goes to ${OUT:-out/}.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
build=${BUILD:-build/release}
out=${OUT:-out}
mkdir -p "$out"
out=$(cd "$out" && pwd)
case $build in /*) ;; *) build="$top/$build" ;; esac
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
for step in scripts/demo.d/*.sh; do
  [ -e "$step" ] || continue
  echo "=== $(basename "$step" .sh) ==="
  BUILD="$build" OUT="$out" bash "$step"
done
echo "output in $out/"
