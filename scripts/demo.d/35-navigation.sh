#!/usr/bin/env bash
# A navigation session of the navlens engine in the stand-in host on the sample building: a walk
# down the corridor into a wall, a climb of the stairs through the stairwell onto the landing with
# the eye height kept, a turn, a reset, and a walk up the ramp onto its landing. Snapshots of the camera view and of the plan view with the camera glyph, and the log of
# cameras and messages, go to $OUT/navigation.
set -euo pipefail
: "${BUILD:?}" "${OUT:?}"
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$OUT/navigation"
mkdir -p "$out"
"$BUILD/bin/navigation_session" --scene "$top/velahost/scenes/building.json" \
  --plugin "$BUILD/lib/libnavlens.so" --out "$out" | grep -v '^camera '
ls "$out"/*.png | wc -l | xargs echo "snapshots:"
