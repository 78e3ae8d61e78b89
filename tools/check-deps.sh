#!/usr/bin/env bash
# Checks that tools/install-deps.sh installs everything the build and the tests use, on any
# machine, whatever else it happens to have installed:
#   - every system header the compiler read (the dependency records of each build folder given),
#   - every shared library the programs load (ldd),
#   - every program the build and the tests run,
# must belong to a package of the install list or of what those packages depend on (Depends and
# Pre-Depends, followed all the way down; not Recommends, which the install leaves out), or to an
# Essential package, which every Debian system has. A file from no package at all fails as well.
# Each finding names the file and the package to add.
#
#   tools/check-deps.sh BUILD_DIR...
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -eq 0 ]; then echo "usage: tools/check-deps.sh BUILD_DIR..."; exit 2; fi

# The programs the build and the tests start by name (the test code looks them up in PATH).
programs=(
  cmake ninja pkg-config c++ g++ gcc clang clang++ clang-format ld ar
  Xvfb xdotool zenity oggenc script lintian gzip
)

# The package index: apt-cache needs it, and a machine where nothing was missing may never have
# fetched it.
if ! apt-cache show build-essential >/dev/null 2>&1; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi

mapfile -t listed < <(tools/install-deps.sh --list)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The closure: the listed packages and all they depend on. Top-level lines of the output are the
# packages reached; virtual ones are in angle brackets, their providers are reached as well.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${listed[@]}" 2>/dev/null |
  awk '/^[^ ]/ { gsub(/[<>]/, ""); sub(/:.*/, ""); print }' | sort -u >"$work/closure"
dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" { print $1 }' >>"$work/closure"
sort -u -o "$work/closure" "$work/closure"

# The files.
: >"$work/files"
for build in "$@"; do
  if [ ! -f "$build/build.ninja" ]; then echo "check-deps: $build is no Ninja build folder"; exit 2; fi
  # Dependency records list each object's inputs, indented; project files are relative or lie
  # in the source or build folder.
  ninja -C "$build" -t deps | awk '/^    / { print $1 }' | grep '^/' |
    grep -v -e "^$root/" -e "^$(cd "$build" && pwd)/" >>"$work/files" || true
  for program in "$build/vexa-tracker" "$build/vexa-render"; do
    [ -x "$program" ] || continue
    if ldd "$program" | grep -q "not found"; then
      echo "check-deps: $program needs a library that is not installed:"
      ldd "$program" | grep "not found"
      exit 1
    fi
    ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' \
      >>"$work/files"
  done
done
for program in "${programs[@]}"; do
  path=$(command -v "$program" || true)
  if [ -z "$path" ]; then
    echo "check-deps: the program $program is not installed; add the package that has it to" \
      "tools/install-deps.sh"
    exit 1
  fi
  echo "$path" >>"$work/files"
done

# Each path as written, normalised, and with symbolic links resolved; on this merged-/usr system
# /lib and /bin are /usr/lib and /usr/bin, and a package may have shipped either.
sort -u -o "$work/files" "$work/files"
xargs -d '\n' realpath -s -m -- <"$work/files" >"$work/plain"
xargs -d '\n' realpath -m -- <"$work/files" >"$work/real"
paste "$work/files" "$work/plain" "$work/real" | awk -F'\t' '{
    for (i = 2; i <= 3; i++) {
      print $1 "\t" $i
      if ($i ~ /^\/usr\/(lib|bin|sbin)\//) print $1 "\t" substr($i, 5)
      else if ($i ~ /^\/(lib|bin|sbin)\//) print $1 "\t/usr" $i
    }
  }' | sort -u >"$work/candidates"

# One dpkg query for every candidate path: "package[:arch][, package...]: path".
cut -f2 "$work/candidates" | sort -u | xargs -d '\n' dpkg-query -S 2>/dev/null |
  grep -v '^diversion by' | awk -F': ' '{ print $2 "\t" $1 }' >"$work/owners" || true

awk -F'\t' '
  FILENAME ~ /closure$/ { closure[$1] = 1; next }
  FILENAME ~ /owners$/ {
    n = split($2, packages, ",")
    for (i = 1; i <= n; i++) {
      p = packages[i]; gsub(/ /, "", p); sub(/:.*/, "", p)
      if (index(owners[$1] " ", " " p " ") == 0) owners[$1] = owners[$1] " " p
    }
    next
  }
  {
    files[$1] = 1
    n = split(owners[$2], packages, " ")
    for (i = 1; i <= n; i++)
      if (index(found[$1] " ", " " packages[i] " ") == 0) found[$1] = found[$1] " " packages[i]
  }
  END {
    bad = 0; count = 0
    for (file in files) {
      count++
      if (found[file] == "") {
        print "check-deps: " file " belongs to no Debian package: it must come from one in tools/install-deps.sh"
        bad++; continue
      }
      n = split(found[file], packages, " "); covered = 0
      for (i = 1; i <= n; i++) if (packages[i] in closure) covered = 1
      if (!covered) {
        print "check-deps: " file " comes from" found[file] ", which tools/install-deps.sh does not install: add " packages[1] " to its list"
        bad++
      }
    }
    printf "check-deps: %d headers, libraries and programs checked against the install list: %s\n", count, bad ? bad " not covered" : "all covered"
    exit bad ? 1 : 0
  }' "$work/closure" "$work/owners" "$work/candidates"
