#!/usr/bin/env bash
# The web panel: ptzweb on the simulated fleet, a headless chromium (Debian's) that opens the
# page, turns a camera, starts tracking, clicks a face to the centre and saves screenshots:
# $OUT/ptzweb/wall.png, centre-before.png, centre-after.png, phone.png and demo.txt.
set -euo pipefail
: "${BUILD:?}" "${OUT:?}"
here=$(cd "$(dirname "$0")/../../ptzlink/tools/ptzweb/browser" && pwd)
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
node "$here/demo.mjs" "$BUILD/bin/ptzweb" "$OUT/ptzweb"
