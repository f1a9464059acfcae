#!/usr/bin/env bash
# An install that runs: installs the build into a temporary prefix, starts the
# installed program on a fresh machine root with nothing but HOME set, and
# builds hosts against the install alone with pkg-config: a C and a C++ program
# over the device library, the installed example that projects a frame and
# reads it back, and the installed example that creates the view control by
# ProgID and reads a drawing with it.
#   install_test.sh BUILD_DIR CXX CC [HOST_FLAGS]
set -euo pipefail
build=$1
cxx=$2
cc=$3
host_flags=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
[ -x "$prefix/bin/fieldray" ] || fail "no bin/fieldray"
for lib in vexlib kelvaneent winplat; do
  ls "$prefix"/lib*/fieldray/lib$lib.so.1 >/dev/null 2>&1 || fail "no lib$lib.so.1 in the private folder"
done
[ -f "$prefix/include/vexlib/vexlib.h" ] || fail "no include/vexlib/vexlib.h"
[ -f "$prefix/include/kelvaneent/kelvaneent.h" ] || fail "no include/kelvaneent/kelvaneent.h"
for internal in dxfengine.h dxfpairs.h gdiprims.h; do
  [ ! -e "$prefix/include/kelvaneent/$internal" ] || fail "internal header $internal installed"
done
# Of the platform's headers, the object model a host of the control needs, and no more.
platform_headers=$(cd "$prefix/include/winplat" && echo *)
[ "$platform_headers" = "classreg.h container.h control.h dispatch.h types.h variant.h" ] ||
  fail "include/winplat holds: $platform_headers"
for doc in README.md OPERATOR_COMMANDS.md; do
  [ -s "$prefix/share/doc/fieldray/$doc" ] || fail "no share/doc/fieldray/$doc"
done
# The shipped device library carries no test hooks.
if nm -D --defined-only "$prefix"/lib*/fieldray/libvexlib.so.1 | grep -q vxTest; then
  fail "the installed libvexlib exports test hooks"
fi

# The installed program on a fresh root, with HOME alone in its environment.
mkdir -p "$work/home"
printf 'projection "C:\\TEMP\\installed.png"\nquit\n' > "$work/two-lines.ops"
env -i HOME="$work/home" "$prefix/bin/fieldray" "$work/two-lines.ops" > "$work/run.log" 2>&1 ||
  { cat "$work/run.log" >&2; fail "the installed fieldray ended with status $?"; }
picture=$work/home/.local/share/fieldray/root/C/TEMP/installed.png
[ -s "$picture" ] || { cat "$work/run.log" >&2; fail "no picture at $picture"; }

# Hosts against the install, with nothing of the source tree on their paths.
PKG_CONFIG_PATH=$(dirname "$(ls "$prefix"/lib*/pkgconfig/vexlib.pc)")
export PKG_CONFIG_PATH

# The device library from C99 and from C++.
printf '%s\n' '#include <stdio.h>' '#include <vexlib/vexlib.h>' \
  'int main(void) {' \
  '  int32_t count = 0;' \
  '  int32_t status = GetVXDLLModuleUsage(&count);' \
  '  printf("usage %d %d\n", (int)status, (int)(sizeof(PointStruct) + sizeof(FrameStruct)));' \
  '  return status != VX_SUCCESS || count < 1;' \
  '}' > "$work/host.c"
flags=$(pkg-config --cflags --libs vexlib) || fail "pkg-config vexlib"
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -Werror -pedantic $host_flags "$work/host.c" -o "$work/host-c" $flags ||
  fail "compiling C against vexlib.pc ($flags)"
env -i HOME="$work/home" "$work/host-c" > "$work/host-c.log" 2>&1 || { cat "$work/host-c.log" >&2; fail "the C host failed"; }
grep -qx "usage 0 76" "$work/host-c.log" || { cat "$work/host-c.log" >&2; fail "the C host printed otherwise"; }
printf '#include <vexlib/vexlib.h>\nint main() { std::int32_t count = 0; return GetVXDLLModuleUsage(&count) < -1000; }\n' \
  > "$work/host.cpp"
# shellcheck disable=SC2086
"$cxx" -std=c++20 $host_flags "$work/host.cpp" -o "$work/host" $flags || fail "compiling C++ against vexlib.pc ($flags)"

# The installed example of a first frame, built as its opening comment says,
# projects its square on the emulated boards of the installed program's root.
example=$prefix/share/doc/fieldray/examples/first_frame.c
[ -s "$example" ] || fail "no share/doc/fieldray/examples/first_frame.c"
flags=$(pkg-config --cflags --libs vexlib)
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -Werror -pedantic $host_flags "$example" -o "$work/first_frame" $flags ||
  fail "compiling the installed example ($flags)"
env -i HOME="$work/home" "$work/first_frame" > "$work/first_frame.log" 2>&1 ||
  { cat "$work/first_frame.log" >&2; fail "the example ended with status $?"; }
# It reads its frame back into an array of the size the header gives.
grep -qx "first_frame: a square on frame 15, read back" "$work/first_frame.log" ||
  { cat "$work/first_frame.log" >&2; fail "the example read no frame back"; }
env -i HOME="$work/home" "$prefix/bin/fieldray-projection" "$work/square.png" 256 > "$work/square.log" 2>&1 ||
  { cat "$work/square.log" >&2; fail "no picture of the example's projection"; }
python3 "$here/lit_outline.py" "$work/square.png" > "$work/square.txt" || fail "the square's picture cannot be read"
read -r lit left top right bottom inside < "$work/square.txt"
# A square of 32000 units on the 65536 of the range: about 125 of 256 pixels a
# side, its outline lit and its inside dark.
awk -v n="$lit" -v l="$left" -v t="$top" -v r="$right" -v b="$bottom" -v i="$inside" 'BEGIN {
  w = r - l; h = b - t
  exit !(n > 300 && w > 115 && w < 135 && h > 115 && h < 135 && (w - h) * (w - h) <= 16 && i == 0)
}' || fail "the example projects no square: $(cat "$work/square.txt")"

# The manual pages of the three programs, each read as man reads it.
for program in fieldray fieldray-projection fieldray-clip; do
  page=$prefix/share/man/man1/$program.1
  [ -s "$page" ] || fail "no share/man/man1/$program.1"
  if command -v man > /dev/null; then
    shown=$(MANWIDTH=80 man -l -P cat "$page" 2>&1) || fail "man -l $page: $shown"
    grep -q "^NAME" <<< "$shown" || fail "man -l $page shows no page: $shown"
  fi
done

# The installed example of the view control, built as its opening comment
# says, creates the control by ProgID from the installed library, reads the
# template's plate drawing and gives its extents and lines; a drawing named by
# its host path reads alike, and a missing one is named as the platform read it.
example=$prefix/share/doc/fieldray/examples/control_host.cpp
[ -s "$example" ] || fail "no share/doc/fieldray/examples/control_host.cpp"
grep -q "control_host.cpp" "$prefix/share/doc/fieldray/README.md" || fail "the README names no control_host.cpp"
flags=$(pkg-config --cflags --libs kelvaneent) || fail "pkg-config kelvaneent"
control=$(pkg-config --variable=controllibrary kelvaneent)
[ -f "$control" ] || fail "pkg-config kelvaneent names no control library ($control)"
# shellcheck disable=SC2086
"$cxx" -std=c++20 -Wall -Wextra -Werror $host_flags "$example" -o "$work/control_host" $flags ||
  fail "compiling the installed control host against kelvaneent.pc ($flags)"
plate=$work/home/.local/share/fieldray/root/C/Fieldray/Jobs/PLATE.DXF
mkdir -p "$work/drawings"
cp "$plate" "$work/drawings/plate.dxf" || fail "no plate drawing in the installed program's root"
for drawing in 'C:\Fieldray\Jobs\PLATE.DXF' "$work/drawings/plate.dxf"; do
  env -i HOME="$work/home" "$work/control_host" "$control" "$drawing" > "$work/control.log" 2>&1 ||
    { cat "$work/control.log" >&2; fail "the control host failed on $drawing"; }
  { read -r word left top right bottom && read -r what count; } < "$work/control.log" || true
  [ "$word" = extents ] || { cat "$work/control.log" >&2; fail "the control host printed no extents for $drawing"; }
  awk -v l="$left" -v t="$top" -v r="$right" -v b="$bottom" 'BEGIN { exit !(r > l && t > b) }' ||
    fail "the plate's extents are empty: $left $top $right $bottom"
  [ "$what" = lines ] && [ "$count" -gt 0 ] ||
    { cat "$work/control.log" >&2; fail "the plate has no lines ($drawing)"; }
done
missing=$work/drawings/none.dxf
if env -i HOME="$work/home" "$work/control_host" "$control" "$missing" > "$work/control.log" 2>&1; then
  fail "the control host read a missing drawing"
fi
read_as="Z:$(tr / '\\' <<< "$missing")"
grep -qF "File not found: $read_as" "$work/control.log" ||
  { cat "$work/control.log" >&2; fail "the missing drawing is not named as $read_as"; }
echo "install test passed"
