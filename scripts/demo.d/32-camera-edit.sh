#!/usr/bin/env bash
# Camera editing in the stand-in host: `camera edit` on the sample building, the corridor camera
# (view 2) selected, its ten handles and three rings in the plan (0) and oblique (1) views, the
# hovered eye highlighted, the eye dragged and then the heading ring turned, with the camera view
# after each. Writes the session, its output and the snapshots into $OUT/camera-edit.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$OUT/camera-edit"
mkdir -p "$out"
# Each run starts from fresh preferences, so that the output does not depend on an earlier run.
rm -f "$out/velahost.prefs"
cat > "$out/session.txt" <<'SCRIPT'
# Start the tool; its first data button selects the corridor camera of view 2.
keyin camera edit
data 2 200 150
print messages
snapshot 2 1-camera-before.png
snapshot 0 2-plan-handles.png
snapshot 1 3-oblique-handles.png
# The eye lies at this pixel of the plan view; hovering it highlights its sprite.
print pixel 0 1500 7200 1700
motion 0 58 113
print state editing
snapshot 0 4-plan-eye-hovered.png
# Drag the eye 3 m towards -y (50 pixels down), then end the drag with a second press.
data 0 58 113
motion 0 58 163
print state editing
data 0 58 163
snapshot 0 5-plan-eye-moved.png
snapshot 2 6-camera-eye-moved.png
print camera 2
# Turn the heading ring (about the eye): press where it crosses 60 degrees left of the view
# direction and drag it 30 degrees round, towards the view direction.
motion 0 86 15
print state editing
data 0 86 15
motion 0 156 49
print state editing
snapshot 0 7-plan-ring-turning.png
snapshot 1 8-oblique-ring-turning.png
data 0 156 49
snapshot 2 9-camera-ring-turned.png
print camera 2
print messages
SCRIPT
"$BUILD/bin/velahost-run" --scene "$top/velahost/scenes/building.json" --script "$out/session.txt" \
  --out "$out" | tee "$out/session.log"
ls -l "$out"/*.png
