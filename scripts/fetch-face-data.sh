#!/usr/bin/env bash
# Fetches the face-model training and evaluation data from Debian's archive into data/cache/
# (apt-get download + dpkg-deb -x; nothing is installed) and sorts it into:
#   data/cache/faces/        lfw_subset.npy (100 faces, 100 non-faces, 25 x 25) and astronaut.png
#   data/cache/backgrounds/train, .../eval   face-free images (every 4th one kept for evaluation)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cache="$top/data/cache"
mkdir -p "$cache/debs" "$cache/x"
cd "$cache/debs"
for pkg in python3-skimage opencv-doc desktop-base; do
  ls ${pkg}_*.deb >/dev/null 2>&1 || apt-get download "$pkg"
  [ -d "$cache/x/$pkg" ] || { mkdir -p "$cache/x/$pkg.tmp" && dpkg-deb -x ${pkg}_*.deb "$cache/x/$pkg.tmp" && mv "$cache/x/$pkg.tmp" "$cache/x/$pkg"; }
done

skdata="$cache/x/python3-skimage/usr/lib/python3/dist-packages/skimage/data"
cvdata="$cache/x/opencv-doc/usr/share/doc/opencv-doc/examples/data"
dbase="$cache/x/desktop-base/usr/share"
rm -rf "$cache/faces" "$cache/backgrounds"
mkdir -p "$cache/faces" "$cache/backgrounds/train" "$cache/backgrounds/eval"
ln -s "$skdata/lfw_subset.npy" "$skdata/astronaut.png" "$cache/faces/"

# Face-free images only: pictures with people, primate or cartoon faces are left out.
{
  find "$skdata" -maxdepth 1 -name '*.png' ! -name astronaut.png ! -name camera.png
  find "$cvdata" -maxdepth 1 \( -name '*.jpg' -o -name '*.png' \) ! -name 'messi5.jpg' ! -name 'Blender_Suzanne*' \
    ! -name 'baboon.jpg' ! -name 'basketball*' ! -name 'ela_*'
  find "$dbase/desktop-base" -path '*/grub/*.png'
  find "$dbase/plymouth/themes" -name '*background*.png'
} | sort > "$cache/backgrounds/list.txt"
i=0
while read -r f; do
  name=$(echo "${f#$cache/x/}" | tr '/' '_')
  if [ $((i % 4)) -eq 3 ]; then ln -s "$f" "$cache/backgrounds/eval/$name"; else ln -s "$f" "$cache/backgrounds/train/$name"; fi
  i=$((i + 1))
done < "$cache/backgrounds/list.txt"
echo "faces: $cache/faces; backgrounds: $(ls "$cache/backgrounds/train" | wc -l) train, $(ls "$cache/backgrounds/eval" | wc -l) eval"
