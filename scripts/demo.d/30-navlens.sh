#!/usr/bin/env bash
# navlens in the stand-in host: runs velahost-run on the sample building with a short session and
# writes the printed cameras and messages and snapshot PNGs into $OUT/navlens.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$OUT/navlens"
mkdir -p "$out"
# Each run starts from fresh preferences, so that the output does not depend on an earlier run.
rm -f "$out/velahost.prefs"
cat > "$out/session.txt" <<'SCRIPT'
# A short session on the sample building: the corridor camera, the settings key-ins, snapshots.
print camera 2
keyin navigate speed walk key 5
keyin navigate collision 1
keyin navigate turnrate 20
keyin camera navigate
advance 100
motion 2 220 140
print messages
snapshot 0 top.png
snapshot 2 corridor.png
snapshot 3 overview.png
print camera 3
SCRIPT
"$BUILD/bin/velahost-run" --scene "$top/velahost/scenes/building.json" --script "$out/session.txt" \
  --out "$out" | tee "$out/session.log"
ls -l "$out"/*.png
