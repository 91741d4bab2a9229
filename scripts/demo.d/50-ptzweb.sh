#!/usr/bin/env bash
# The web panel: ptzweb on the simulated fleet, a headless chromium (Debian's) that opens the
# page, turns a camera, starts tracking and saves a screenshot: $OUT/ptzweb/panel.png and demo.txt.
set -euo pipefail
: "${BUILD:?}" "${OUT:?}"
here=$(cd "$(dirname "$0")/../../ptzlink/tools/ptzweb/browser" && pwd)
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
node "$here/demo.mjs" "$BUILD/bin/ptzweb" "$OUT/ptzweb"
