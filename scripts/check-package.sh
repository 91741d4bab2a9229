#!/usr/bin/env bash
# Checks what a user gets from a build: the installed tree and the Debian packages.
#   scripts/check-package.sh BUILD_DIR [PLAIN_BUILD_DIR]
#     BUILD_DIR: a build configured with CMAKE_INSTALL_PREFIX=/usr; PLAIN_BUILD_DIR (optional): one
#     configured without a prefix, as the README's "Install" does.
# - libPtzlink.so carries its versioned SONAME and exports exactly the 36 functions;
# - `cmake --install` into a temporary prefix; the README's example program is built against it
#   with find_package(Ptzlink) and with pkg-config, as the README shows, and each build runs
#   CameraInit/CameraUninit against a simulated camera (camsim from the same install, its link in
#   a folder that does not exist yet); ptzctl and ptzweb --simulate run from the prefix with no
#   environment variables set (their run path finds the library);
# - the plain build installed with --prefix: the library and ptzlink.pc are where the README says
#   (PREFIX/lib, PREFIX/lib/pkgconfig), the README's pkg-config command builds against it, and the
#   tools run with no environment variables;
# - cpack builds the Debian packages; each is listed, lintian finds no error and no warning in
#   them, all are installed with dpkg -i into a scratch root; the same program builds against the
#   installed libptzlink-dev and runs; ptzctl --help and ptzweb --simulate run from the installed
#   ptzlink-tools, velahost-run with the installed plug-in from navlens-devkit.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
plain=
[ -n "${2:-}" ] && plain=$(cd "$2" && pwd)
major=$(sed -n 's/^CMAKE_PROJECT_VERSION_MAJOR:STATIC=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/ptzlink-package.XXXXXX")
camsim_pid=
web_pid=
cleanup() {
  [ -n "$camsim_pid" ] && kill "$camsim_pid" 2>/dev/null || true
  [ -n "$web_pid" ] && kill "$web_pid" 2>/dev/null || true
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
  printf '[Ports]\nCOM1=%s/ports/head\n[Ptzlink]\nTotal=1\nCameraDevice1=4\n' "$site" >"$site/VN/Vireon.ini"
  env -i "$camsim" "xor-head=$site/ports/head" >"$site/camsim.log" 2>&1 &
  camsim_pid=$!
  for _ in $(seq 300); do [ -e "$site/ports/head" ] && break; sleep 0.1; done
  [ -e "$site/ports/head" ] || fail "camsim did not start: $(cat "$site/camsim.log")"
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

# The installed tools start with no environment at all: ptzctl answers --help, ptzweb --simulate
# serves its simulated fleet (it needs no file beside the program) until it is stopped.
run_tools() {   # bin folder, label
  local bin=$1 label=$2 log=$work/$2-ptzweb.log port answer
  env -i "$bin/ptzctl" --help >"$work/$label-help.txt" || fail "$label: ptzctl --help failed"
  echo "$label: $(head -1 "$work/$label-help.txt")"
  (cd "$work" && exec env -i "$bin/ptzweb" --simulate --port 0) >"$log" 2>&1 &
  web_pid=$!
  for _ in $(seq 100); do grep -q 'listening on' "$log" && break; sleep 0.1; done
  port=$(sed -n 's/.*listening on http:.*:\([0-9][0-9]*\)\/$/\1/p' "$log")
  [ -n "$port" ] || fail "$label: ptzweb --simulate did not start: $(cat "$log")"
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /api/cameras HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n' "$port" >&3
  answer=$(timeout 10 cat <&3 || true)
  exec 3<&-
  grep -q '^HTTP/1.1 200' <<<"$answer" && grep -q '"pelco-d\|Pelco-D' <<<"$answer" ||
    fail "$label: GET /api/cameras of ptzweb --simulate: $answer"
  kill "$web_pid"
  wait "$web_pid" || fail "$label: ptzweb ended with status $?: $(cat "$log")"
  web_pid=
  echo "$label: $(head -1 "$log"), GET /api/cameras answered 200"
}

echo "--- libPtzlink.so"
check_library "$build/lib/libPtzlink.so.$version"

echo "--- cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in include/Ptzlink.h bin/ptzctl bin/camsim bin/ptzweb share/man/man1/ptzweb.1.gz; do
  [ -e "$work/prefix/$f" ] || fail "not installed: $f"
done
build_consumers "$work/prefix" prefix
run_tools "$work/prefix/bin" prefix

if [ -n "$plain" ]; then
  echo "--- cmake --install of a build configured without a prefix"
  cmake --install "$plain" --prefix "$work/plain" >/dev/null
  for f in "lib/libPtzlink.so.$major" lib/pkgconfig/ptzlink.pc; do
    [ -e "$work/plain/$f" ] || fail "not where the README says: PREFIX/$f"
  done
  mkdir -p "$work/plain-pkgconfig"
  cp "$work/readme/main.c" "$work/plain-pkgconfig/"
  (cd "$work/plain-pkgconfig" && PKG_CONFIG_PATH="$work/plain/lib/pkgconfig" bash -c "$pkg_config_command")
  echo "--- plain: plain-pkgconfig/camera_demo"
  run_consumer "$work/plain-pkgconfig/camera_demo" "$work/plain/bin/camsim" "$work/plain/lib"
  run_tools "$work/plain/bin" plain
fi

echo "--- Debian packages"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/packages/*.deb)
for name in "libptzlink${major}" libptzlink-dev ptzlink-tools navlens-devkit; do
  deb=$(ls "$build/packages/${name}_${version}_"*.deb 2>/dev/null) || fail "no package $name"
  echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -c "$deb" | awk '{print "    " $6 ($7 ? " " $7 " " $8 : "")}'
done
# What a distribution checks: any error or warning of lintian fails the stage (notes and
# information are shown).
lintian --fail-on error,warning --display-info "${debs[@]}" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
grep -v '^N:\|root privileges' "$work/lintian.log" | sed 's/^/    lintian: /' || true
echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors, $(grep -c '^W:' "$work/lintian.log" || true) warnings in ${#debs[@]} packages"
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
run_tools "$root/usr/bin" deb
# The development kit: the installed runner finds the installed plug-in on its own.
kit=$(dirname "$(readlink -f "$root/usr/bin/velahost-run")")/..
printf 'print camera 2\nkeyin camera navigate\nadvance 100\nmotion 2 220 140\nsnapshot 2 corridor.png\n' >"$work/session.txt"
"$root/usr/bin/velahost-run" --scene "$kit/scenes/building.json" --script "$work/session.txt" --out "$work" \
  >"$work/session.log" 2>&1 || { cat "$work/session.log"; fail "velahost-run with the installed plug-in failed"; }
[ -s "$work/corridor.png" ] || fail "velahost-run wrote no snapshot"
echo "velahost-run from navlens-devkit: session with the installed plug-in, $(wc -l <"$work/session.log") lines of output"
# The live page of the kit, with no environment at all: it loads the installed plug-in and answers
# with the views of the sample building and the plug-in's key-in words.
(cd "$work" && exec env -i "$root/usr/bin/velahost-web" --scene "$kit/scenes/building.json" --port 0) \
  >"$work/velahost-web.log" 2>&1 &
web_pid=$!
for _ in $(seq 100); do grep -q 'listening on' "$work/velahost-web.log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on http:.*:\([0-9][0-9]*\)\/$/\1/p' "$work/velahost-web.log")
[ -n "$port" ] || fail "velahost-web did not start: $(cat "$work/velahost-web.log")"
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n' "$port" >&3
answer=$(timeout 10 cat <&3 || true)
exec 3<&-
grep -q '^HTTP/1.1 200' <<<"$answer" && grep -q '"camera edit"' <<<"$answer" && grep -q '"View 3"' <<<"$answer" ||
  fail "GET /api/state of velahost-web: $answer"
kill "$web_pid"
wait "$web_pid" || fail "velahost-web ended with status $?: $(cat "$work/velahost-web.log")"
web_pid=
echo "velahost-web from navlens-devkit: $(head -1 "$work/velahost-web.log"), GET /api/state answered 200"
echo "package checks passed"
