#!/usr/bin/env bash
# Simulated cameras on pseudo-terminals: a Canon VC-C4, a Sony VISCA camera and the VISCA variant.
# The library finds them with its detection scan, then camera_tour moves each one and reads its
# position back through the exported functions. Report: $OUT/cameras.txt.
set -euo pipefail
: "${BUILD:?}" "${OUT:?}"
work=$(mktemp -d)
cleanup() {
  [ -n "${sim:-}" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$BUILD/bin/camsim" vc-c4="$work/cam1" visca-0001-0439="$work/cam2" visca-0005-0501="$work/cam3" \
  > "$work/camsim.txt" &
sim=$!
for _ in $(seq 100); do [ -e "$work/cam3" ] && break; sleep 0.05; done
[ -e "$work/cam3" ] || { echo "camsim did not start" >&2; exit 1; }

# Ports 1-3 lead to the simulators, every other port to nothing; no camera count, so the library
# runs its detection scan on CameraInit.
mkdir -p "$work/VN"
{
  echo "[Ports]"
  for n in $(seq 1 30); do
    if [ "$n" -le 3 ]; then echo "COM$n=$work/cam$n"; else echo "COM$n=$work/none"; fi
  done
} > "$work/VN/Vireon.ini"

report="$OUT/cameras.txt"
{
  echo "# Simulated cameras"
  cat "$work/camsim.txt"
  echo
  echo "# camera_tour"
  (cd "$work" && "$BUILD/bin/camera_tour" 3)
  echo
  echo "# VN/Vireon.ini after the detection scan"
  grep -v '^COM' "$work/VN/Vireon.ini" | grep -E '^\[|Total|CameraDevice[1-4]='
} > "$report"
cat "$report"
