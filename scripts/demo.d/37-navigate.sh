#!/usr/bin/env bash
# The navigate tools of navlens in the stand-in host on the sample building: navigate simple with a
# walk by the mouse (Ctrl: glide), then navigate settings with the mouse walking, the tour path
# picked with navigate path and a walk along it. Snapshots of the camera view and of the plan view
# (path and camera glyph) after each part, the navigation reports and the cameras go to
# $OUT/navigate.
set -euo pipefail
: "${BUILD:?}" "${OUT:?}"
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$OUT/navigate"
mkdir -p "$out"
# Each run starts from fresh preferences, so that the output does not depend on an earlier run.
rm -f "$out/velahost.prefs"
cat > "$out/session.txt" <<'SCRIPT'
# navigate simple in the corridor camera (view 3 of the key-in = view 2): a walk with the mouse
keyin navigate simple 3
print navigation
data 2 200 150
advance 100
motion 2 200 60 8
advance 100
motion 2 200 60 8
rest 2 200 60 600
data 2 200 60
print camera 2
snapshot 2 simple-camera.png
snapshot 0 simple-plan.png
reset 2 200 60
# navigate settings with the mouse walking, then the tour path picked in the plan view; each
# drag starts aimed along the path, the walk follows it
keyin navigate settings mouse=WALK;3
keyin navigate path
data 0 50 113
print messages
data 2 200 150
advance 100
motion 2 200 60
rest 2 200 60 1400
data 2 200 60
# a new drag starts aimed along the path where it stands
data 2 200 150
advance 100
motion 2 200 60
rest 2 200 60 800
data 2 200 60
print navigation
print camera 2
snapshot 2 path-camera.png
snapshot 0 path-plan.png
reset 2 200 60
print navigation
SCRIPT
"$BUILD/bin/velahost-run" --scene "$top/velahost/scenes/building.json" --script "$out/session.txt" \
  --out "$out" | tee "$out/session.log"
ls "$out"/*.png | wc -l | xargs echo "snapshots:"
