#!/usr/bin/env bash
# Runs wine_serial_families_check: the host's camsim puts an XOR-frame head and a Pelco-D dome on
# pseudo-terminals, Wine's COM6 and COM7 are mapped to them, and the Windows program steers both.
#   run-wine-families.sh CAMSIM CHECK_EXE
set -euo pipefail
camsim=$1
exe=$2
prefix=${WINEPREFIX:-$HOME/.wine}
[ -d "$prefix/dosdevices" ] || wineboot --init >/dev/null 2>&1 || true
work=$(mktemp -d)
cleanup() {
  [ -n "${sim:-}" ] && kill "$sim" 2>/dev/null || true
  [ -n "${sim:-}" ] && wait "$sim" 2>/dev/null || true
  rm -f "$prefix/dosdevices/com6" "$prefix/dosdevices/com7"
  rm -rf "$work"
}
trap cleanup EXIT
"$camsim" xor-head pelco-d > "$work/camsim.out" &
sim=$!
for _ in $(seq 100); do [ "$(wc -l < "$work/camsim.out")" -ge 2 ] && break; sleep 0.05; done
head=$(awk '$1 == "xor-head" {print $2}' "$work/camsim.out")
dome=$(awk '$1 == "pelco-d" {print $2}' "$work/camsim.out")
[ -n "$head" ] && [ -n "$dome" ] || { echo "camsim did not start" >&2; exit 1; }
mkdir -p "$prefix/dosdevices" "$work/VN"
ln -sfn "$head" "$prefix/dosdevices/com6"
ln -sfn "$dome" "$prefix/dosdevices/com7"
printf '[Ptzlink]\r\nTotal=2\r\nCameraDevice6=4\r\nCameraDevice7=10\r\n' > "$work/VN/Vireon.ini"
cp "$exe" "$(dirname "$exe")/Ptzlink.dll" "$work/"
cd "$work"
wine "./$(basename "$exe")"
