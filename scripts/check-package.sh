#!/usr/bin/env bash
# Checks what a user gets from a build: the installed tree and the Debian packages.
#   scripts/check-package.sh BUILD_DIR    (a build configured with CMAKE_INSTALL_PREFIX=/usr)
# - libPtzlink.so carries its versioned SONAME and exports exactly the 36 functions;
# - `cmake --install` into a temporary prefix; the README's example program is built against it
#   with find_package(Ptzlink) and with pkg-config, as the README shows, and each build runs
#   CameraInit/CameraUninit against a simulated camera (camsim from the same install);
# - cpack builds the Debian packages; each is listed, all are installed with dpkg -i into a scratch
#   root; the same program builds against the installed libptzlink-dev and runs; ptzctl --help
#   runs from the installed ptzlink-tools.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
major=$(sed -n 's/^CMAKE_PROJECT_VERSION_MAJOR:STATIC=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/ptzlink-package.XXXXXX")
camsim_pid=
cleanup() {
  [ -n "$camsim_pid" ] && kill "$camsim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

check_library() {   # path to libPtzlink.so.<version>
  local lib=$1 soname count
  soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "libPtzlink.so.$major" ] || fail "SONAME of $lib is '$soname'"
  count=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TW]$/' | wc -l)
  [ "$count" -eq 36 ] || fail "$lib exports $count functions, not 36"
  diff <(nm -D --defined-only "$lib" | awk '$2 ~ /^[TW]$/ {print $3}' | sed 's/@.*//' | sort) \
       <(sed -n 's/^ *\([A-Za-z_0-9]*\);$/\1/p' "$top/ptzlink/api/Ptzlink.map" | sort) >/dev/null ||
    fail "$lib exports other names than ptzlink/api/Ptzlink.map"
  echo "$lib: SONAME $soname, $count exports"
}

# Runs a consumer program in a folder whose configuration names one simulated XOR-frame head.
run_consumer() {   # program, camsim, library dir
  local program=$1 camsim=$2 libdir=$3 site
  site=$(mktemp -d "$work/site.XXXX")
  mkdir -p "$site/VN"
  printf '[Ports]\nCOM1=%s/head\n[Ptzlink]\nTotal=1\nCameraDevice1=4\n' "$site" >"$site/VN/Vireon.ini"
  LD_LIBRARY_PATH="$libdir" "$camsim" "xor-head=$site/head" >"$site/camsim.log" 2>&1 &
  camsim_pid=$!
  for _ in $(seq 300); do [ -e "$site/head" ] && break; sleep 0.1; done
  [ -e "$site/head" ] || fail "camsim did not start: $(cat "$site/camsim.log")"
  (cd "$site" && LD_LIBRARY_PATH="$libdir" "$program") || fail "$program failed"
  kill "$camsim_pid"; wait "$camsim_pid" 2>/dev/null || true
  camsim_pid=
}

# The program, its CMakeLists.txt and the pkg-config command of the README's "Use it from your
# program", each the fenced block after its "readme-check" mark.
readme_block() {   # name
  awk -v mark="<!-- readme-check: $1 -->" '
    $0 == mark { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$top/README.md"
}
mkdir -p "$work/readme"
readme_block main.c >"$work/readme/main.c"
readme_block CMakeLists.txt >"$work/readme/CMakeLists.txt"
pkg_config_command=$(readme_block pkg-config)
[ -s "$work/readme/main.c" ] && [ -s "$work/readme/CMakeLists.txt" ] && [ -n "$pkg_config_command" ] ||
  fail "README.md lacks the program, its CMakeLists.txt or the pkg-config command"

build_consumers() {   # prefix (the installed tree), label
  local prefix=$1 label=$2 libdir camsim
  libdir=$(dirname "$(find "$prefix" -name "libPtzlink.so.$major" | head -1)")
  camsim=$(find "$prefix" -path '*/bin/camsim' | head -1)
  cmake -S "$work/readme" -B "$work/$label-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$label-cmake" >/dev/null
  mkdir -p "$work/$label-pkgconfig"
  cp "$work/readme/main.c" "$work/$label-pkgconfig/"
  (cd "$work/$label-pkgconfig" && PKG_CONFIG_PATH="$libdir/pkgconfig" bash -c "$pkg_config_command")
  for program in "$work/$label-cmake/camera_demo" "$work/$label-pkgconfig/camera_demo"; do
    echo "--- $label: ${program#"$work/"}"
    run_consumer "$program" "$camsim" "$libdir"
  done
}

echo "--- libPtzlink.so"
check_library "$build/lib/libPtzlink.so.$version"

echo "--- cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in include/Ptzlink.h bin/ptzctl bin/camsim; do [ -e "$work/prefix/$f" ] || fail "not installed: $f"; done
build_consumers "$work/prefix" prefix

echo "--- Debian packages"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/packages/*.deb)
for name in "libptzlink${major}" libptzlink-dev ptzlink-tools navlens-devkit; do
  deb=$(ls "$build/packages/${name}_${version}_"*.deb 2>/dev/null) || fail "no package $name"
  echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -c "$deb" | awk '{print "    " $6 ($7 ? " " $7 " " $8 : "")}'
done
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The scratch root holds only our packages. Their dependencies on the system's libraries must be
# met by this machine (apt-get resolves them without installing anything); dpkg is then told not
# to look for them in the scratch root.
apt-get install --simulate "${debs[@]}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "unmet dependencies"; }
dpkg --root="$root" --force-depends --force-script-chrootless -i "${debs[@]}" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
dpkg --root="$root" -l | awk '/^ii/ {print "    installed: " $2 " " $3}'
check_library "$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libPtzlink.so.$version"
build_consumers "$root/usr" deb
LD_LIBRARY_PATH="$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" "$root/usr/bin/ptzctl" --help >"$work/help.txt" ||
  fail "ptzctl --help failed"
head -1 "$work/help.txt"
# The development kit: the installed runner finds the installed plug-in on its own.
kit=$(dirname "$(readlink -f "$root/usr/bin/velahost-run")")/..
printf 'print camera 2\nkeyin camera navigate\nadvance 100\nmotion 2 220 140\nsnapshot 2 corridor.png\n' >"$work/session.txt"
"$root/usr/bin/velahost-run" --scene "$kit/scenes/building.json" --script "$work/session.txt" --out "$work" \
  >"$work/session.log" 2>&1 || { cat "$work/session.log"; fail "velahost-run with the installed plug-in failed"; }
[ -s "$work/corridor.png" ] || fail "velahost-run wrote no snapshot"
echo "velahost-run from navlens-devkit: session with the installed plug-in, $(wc -l <"$work/session.log") lines of output"
echo "package checks passed"
