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
common=(--faces "$data/faces/lfw_subset.npy@0,100" --faces "$data/faces/astronaut.png:182,68,92"
  --negative-crops "$data/faces/lfw_subset.npy@100,100"
  --backgrounds "$data/backgrounds/train" --holdout-every 5 --positives 8000 --max-gamma 2
  --eps 5e-4 --shrink 0.3 --seed 1 --threads "${JOBS:-8}")
# First pass: all four stages. Second pass: stage 3 again, longer, on more negatives.
first=$(mktemp --suffix=.ptzc)
trap 'rm -f "$first"' EXIT
build/release/bin/facetrain "${common[@]}" --negatives 60000 --max-frames 60000 \
  --rounds 6,50,100,450 --rates 0.90,0.95,0.95,0.85 --out "$first" "$@"
build/release/bin/facetrain "${common[@]}" --negatives 80000 --max-frames 80000 \
  --rounds 6,50,100,600 --rates 0.90,0.95,0.95,0.77 --keep "$first" --from-stage 3 \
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
