#!/usr/bin/env bash
# Installs the Debian packages the tracker needs to build, run and test. Installs nothing when
# everything is already there; uses sudo when not run as root. With --list it only prints the
# package list, one a line (tools/check-deps.sh checks the build against it).
#
# Packages are installed without their Recommends, so everything the build includes, links or
# runs must come from this list or from what its packages depend on. libxrandr-dev is one
# example: GLFW's native-access header includes Xrandr.h, yet libglfw3-dev only recommends it.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config g++ clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libxrandr-dev libopenal-dev libstb-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev
  libxtst-dev
  xvfb xdotool x11-utils imagemagick sox zenity vorbis-tools
  dpkg-dev shared-mime-info libglib2.0-bin lintian
)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
