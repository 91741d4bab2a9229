#!/usr/bin/env bash
# Retrains the face detector's cascade and rewrites the committed model:
#   ptzlink/face/model/face_cascade.ptzc   the table file compiled into the library
#   ptzlink/face/model/training-report.md  per-stage rates and the held-out evaluation
# Fetches the data from Debian's archive first (scripts/fetch-face-data.sh). Extra arguments go to
# facetrain, e.g. a larger face set of your own: scripts/train-face-model.sh --faces my/faces/
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/fetch-face-data.sh
cmake -S . -B build/release -G Ninja >/dev/null
cmake --build build/release --target facetrain faceeval
data=data/cache
model=ptzlink/face/model
build/release/bin/facetrain \
  --faces "$data/faces/lfw_subset.npy@0,100" --faces "$data/faces/astronaut.png:182,68,92" \
  --negative-crops "$data/faces/lfw_subset.npy@100,100" \
  --backgrounds "$data/backgrounds/train" --holdout-every 5 \
  --positives 6000 --negatives 40000 --max-frames 40000 --rounds 6,40,80,300 --rates 0.90,0.90,0.93,0.80 \
  --neighbours 0.5 --eps 5e-4 --shrink 0.3 --seed 1 --threads "${JOBS:-8}" \
  --out "$model/face_cascade.ptzc" --report "$model/training-report.md" "$@"
{
  echo
  echo '## Held-out evaluation'
  echo
  echo '```'
  build/release/bin/faceeval --faces "$data/faces/lfw_subset.npy" --count 100 --holdout-every 5 \
    --backgrounds "$data/backgrounds/eval" --model "$model/face_cascade.ptzc"
  echo '```'
} | tee -a "$model/training-report.md"
