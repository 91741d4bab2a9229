#!/usr/bin/env bash
# The tool settings dialog of navlens in the stand-in host on the sample building, beside a
# navigation of the corridor camera: the move speed and the eye height changed, a section folded
# and opened, the lens changed; after each, a picture of the dialog as the user sees it and of the
# camera view. Pictures, the dialog's items and the cameras go to $OUT/dialog.
set -euo pipefail
: "${BUILD:?}" "${OUT:?}"
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$OUT/dialog"
mkdir -p "$out"
rm -f "$out/velahost.prefs"
cat > "$out/session.txt" <<'SCRIPT'
# navigate simple in the corridor camera (view 3 of the key-in = view 2) with the dialog open; the
# walks glide (Ctrl) towards the cursor
keyin navigate simple 3
dialog open
dialog oBtn 61 set 2
# the eye and the focus a metre to the left of the tour path, typed in metres
dialog dTxt 101 set 8.2
dialog dTxt 104 set 8.2
snapshot dialog 1-dialog-open.png
data 2 200 150
advance 100
motion 2 200 90 8
rest 2 200 90 600
data 2 200 90
print camera 2
snapshot 2 1-camera.png
# the move speed (gliding) raised to 12 km/h, then the same glide again
dialog dTxt 4 set 12
data 2 200 150
advance 100
motion 2 200 90 8
rest 2 200 90 200
data 2 200 90
print camera 2
snapshot dialog 2-dialog-speed.png
snapshot 2 2-camera.png
# eye height on, then a lower eye of 1.2 m
dialog tBtn 29 press
dialog dTxt 1 set 1.2
print camera 2
snapshot dialog 3-dialog-eye.png
snapshot 2 3-camera.png
# the camera section folded, then opened again
dialog iCmd 31 press
snapshot dialog 4-dialog-folded.png
snapshot 2 4-camera.png
dialog iCmd 26 press
snapshot dialog 5-dialog-opened.png
snapshot 2 5-camera.png
# the lens: a 30 degree lens typed into the angle section, then the standard wide lens chosen
# while the camera edit tool runs
dialog iCmd 27 press
dialog dTxt 11 set 30
print camera 2
snapshot dialog 6-dialog-lens.png
snapshot 2 6-camera.png
keyin camera edit 3
dialog iCmd 28 press
dialog oBtn 60 set 2
print camera 2
snapshot dialog 7-dialog-wide.png
snapshot 2 7-camera.png
dialog iCmd 25 press
snapshot dialog 8-help.png 101
print dialog
print messages
SCRIPT
"$BUILD/bin/velahost-run" --scene "$top/velahost/scenes/building.json" --script "$out/session.txt" \
  --out "$out" | tee "$out/session.log"
ls "$out"/*.png | wc -l | xargs echo "snapshots:"
