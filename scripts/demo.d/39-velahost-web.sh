#!/usr/bin/env bash
# The stand-in host live in a browser: velahost-web with the navlens plug-in on the sample
# building, driven in a headless chromium (Debian's) that types key-ins, drags the camera's eye,
# changes the tool settings and walks through a room: $OUT/velahost-web/camera-edit.png,
# dialog.png, walk.png, walk-stopped.png and demo.txt.
set -euo pipefail
: "${BUILD:?}" "${OUT:?}"
top=$(cd "$(dirname "$0")/../.." && pwd)
here="$top/velahost/web/browser"
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
node "$here/demo.mjs" "$BUILD/bin/velahost-web" "$top/velahost/scenes/building.json" "$OUT/velahost-web"
