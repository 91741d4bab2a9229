#!/usr/bin/env bash
# The Ptzlink showcase: simulated cameras of every family found by CameraInit and steered, then
# closed-loop face tracking; writes $OUT/showcase/report.md and annotated frames.
set -euo pipefail
"$BUILD/bin/showcase" --out "$OUT/showcase"
