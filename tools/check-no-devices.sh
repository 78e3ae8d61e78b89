#!/usr/bin/env bash
# Checks that programs link no window, GL or OpenAL library: reads each program's dynamic
# section and fails when it needs libglfw, libGL, libOpenGL, libGLX, libEGL or libopenal, naming
# the program and the library. The tracker's logic is tested on fakes; this keeps it so.
#
#   tools/check-no-devices.sh PROGRAM...
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 PROGRAM..." >&2
  exit 2
fi
status=0
for program in "$@"; do
  # readelf prints one "(NEEDED) Shared library: [name]" line per library needed.
  if ! needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); then
    echo "check-no-devices: cannot read $program" >&2
    status=1
    continue
  fi
  devices=$(grep -E '^lib(glfw|GL|OpenGL|GLX|EGL|openal)[.-]' <<<"$needed" || true)
  if [ -n "$devices" ]; then
    echo "check-no-devices: $program links $(echo $devices)" >&2
    status=1
  else
    echo "check-no-devices: $program links no window, GL or OpenAL library"
  fi
done
exit $status
