#!/usr/bin/env bash
# Setting a camera up in the sample building: under the camera editing tool (which shows the camera
# glyph in the other views), the camera of view 2 is placed with three clicks in the plan, then made
# telephoto, rolled and swivelled; after each step a snapshot of the camera view and of the plan.
# Writes $OUT/camera-setup.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$OUT/camera-setup"
mkdir -p "$out"
# Each run starts from fresh preferences, so that the output does not depend on an earlier run.
rm -f "$out/velahost.prefs"
cat > "$out/session.txt" <<'SCRIPT'
# The camera editing tool selects view 2; the plan (view 0) shows its glyph.
keyin camera edit
data 2 200 150
snapshot 2 0-start-camera.png
snapshot 0 0-start-plan.png
# Camera setup: the first click chooses the camera view, the second places the eye in the south
# room's doorway, the cursor turns the focus towards the table, the third click applies.
keyin camera setup
data 2 200 150
data 0 150 140
motion 0 90 170
motion 0 85 175
data 0 85 175
print camera 2
snapshot 2 1-setup-camera.png
snapshot 0 1-setup-plan.png
# A telephoto lens on view 2 (key-in views count from 1).
keyin camera apply telephoto 3
print camera 2
snapshot 2 2-telephoto-camera.png
snapshot 0 2-telephoto-plan.png
# Back to a wide lens, then rolled by 20 degrees.
keyin camera apply wide 3
keyin camera roll 20
data 2 200 150
reset 2 200 150
print camera 2
snapshot 2 3-rolled-camera.png
snapshot 0 3-rolled-plan.png
# Swivelled: the swivel starts where the cursor is and follows it; the next press ends it.
keyin camera roll 0
data 2 200 150
reset 2 200 150
motion 2 200 150
keyin navigate swivel 3
advance 100
motion 2 260 150
advance 100
motion 2 320 140
data 2 320 140
print camera 2
snapshot 2 4-swivelled-camera.png
snapshot 0 4-swivelled-plan.png
print messages
SCRIPT
"$BUILD/bin/velahost-run" --scene "$top/velahost/scenes/building.json" --script "$out/session.txt" \
  --out "$out" | tee "$out/session.log"
ls -l "$out"/*.png
