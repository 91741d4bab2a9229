#!/usr/bin/env bash
# ptzctl against simulated cameras: an XOR-frame head, an asterisk-frame camera and a Pelco-D
# dome. The scan finds the first two (DetectAll=1) and records the dome from [SpeedDome]; then
# ptzctl lists, moves and reads positions, as its README shows. Report: $OUT/ptzctl.txt.
set -euo pipefail
: "${BUILD:?}" "${OUT:?}"
work=$(mktemp -d)
cleanup() {
  [ -n "${sim:-}" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$BUILD/bin/camsim" xor-head="$work/head" star-2b="$work/star" pelco-d="$work/dome" > "$work/camsim.txt" &
sim=$!
for _ in $(seq 100); do [ -e "$work/dome" ] && break; sleep 0.05; done
[ -e "$work/dome" ] || { echo "camsim did not start" >&2; exit 1; }

mkdir -p "$work/VN"
{
  echo "[Ports]"
  echo "COM1=$work/head"
  echo "COM2=$work/star"
  echo "COM3=$work/dome"
  for n in $(seq 4 30); do echo "COM$n=$work/none"; done
  printf '[Ptzlink]\nDetectAll=1\n[SpeedDome]\nCameraDevice3=10\n'
} > "$work/VN/Vireon.ini"

ptzctl() {
  echo "\$ ptzctl $*"
  "$BUILD/bin/ptzctl" -C "$work" "$@" 2>&1 || echo "(exit $?)"
}
report="$OUT/ptzctl.txt"
{
  ptzctl scan
  ptzctl list
  ptzctl setpos 4660 16 512
  ptzctl getpos
  ptzctl left --for 300
  ptzctl getpos
  ptzctl -c 2 getpos --preset 5
  ptzctl -c 2 setpos 5
  ptzctl -c 1 bright up
  ptzctl -c 1 home
  ptzctl -c 7 stop
  echo "\$ printf '\\033[C \\033[A+zq' | ptzctl interactive"
  printf '\033[C \033[A+zq' | "$BUILD/bin/ptzctl" -C "$work" interactive
} > "$report"
cat "$report"
