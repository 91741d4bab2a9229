#!/usr/bin/env bash
# Runs wine_visca_check against a simulated VISCA camera: starts the host's camsim on a
# pseudo-terminal, maps Wine's COM<n> to it in $WINEPREFIX/dosdevices, configures camera n and
# runs the Windows program in a scratch folder. With visca-ip (or tcp, udp), the camera speaks VISCA
# over IP (or raw VISCA bytes over TCP, UDP) on the loopback instead and section [Ports] of the
# configuration names it (Winsock in the DLL).
#   run-wine-visca.sh CAMSIM WINE_VISCA_CHECK_EXE N [visca-ip|tcp|udp]
set -euo pipefail
camsim=$1
exe=$2
port=${3:-5}
prefix=${WINEPREFIX:-$HOME/.wine}
[ -d "$prefix/dosdevices" ] || wineboot --init >/dev/null 2>&1 || true
work=$(mktemp -d)
cleanup() {
  [ -n "${sim:-}" ] && kill "$sim" 2>/dev/null || true
  [ -n "${sim:-}" ] && wait "$sim" 2>/dev/null || true
  rm -f "$prefix/dosdevices/com$port"
  rm -rf "$work"
}
trap cleanup EXIT
transport=${4:-serial}
model=visca-0001-0439
[ "$transport" != serial ] && model=visca-0001-0439@$transport
"$camsim" "$model" > "$work/camsim.out" &
sim=$!
for _ in $(seq 100); do [ -s "$work/camsim.out" ] && break; sleep 0.05; done
device=$(awk '{print $2}' "$work/camsim.out")
[ -n "$device" ] || { echo "camsim did not start" >&2; exit 1; }
mkdir -p "$prefix/dosdevices" "$work/VN"
if [ "$transport" != serial ]; then
  # No COM device at all: the DLL must reach the camera through the network entry.
  rm -f "$prefix/dosdevices/com$port"
  printf '[Ports]\r\nCOM%d=%s\r\n' "$port" "$device" > "$work/VN/Vireon.ini"
else
  ln -sfn "$device" "$prefix/dosdevices/com$port"
  : > "$work/VN/Vireon.ini"
fi
printf '[Ptzlink]\r\nTotal=1\r\nCameraDevice%d=1\r\n' "$port" >> "$work/VN/Vireon.ini"
cp "$exe" "$(dirname "$exe")/Ptzlink.dll" "$work/"
cd "$work"
wine "./$(basename "$exe")" 12000 3000 4000
