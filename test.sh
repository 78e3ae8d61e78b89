#!/usr/bin/env bash
# Builds Vexa Tracker and runs its tests under a private X server, installing first what a fresh
# Debian 12 machine lacks. Exits non-zero when anything fails.
#
#   ./test.sh           the full run (what CI runs): formatting, the includes between the layers,
#                       the normal build, the check that the install list covers it, the Release
#                       build (compiled only: the build the package is made from, which
#                       bench/run.sh uses too), the ASan/UBSan build, every test in the normal
#                       and the ASan/UBSan build, then each fuzz target for a fixed number of
#                       executions
#   ./test.sh --quick   formatting, the layers, the normal build and its check, and the unit and
#                       device tests only: no sanitizer build, no end-to-end journeys, no soak, no
#                       fuzzing
#
# VEXA_SOAK=long runs the soak tests in their long form (see the README).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=${VEXA_JOBS:-$(nproc)}
quick=false
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: ./test.sh [--quick]"; exit 2 ;;
esac

tools/install-deps.sh

echo "== formatting"
mapfile -t sources < <(find . \( -name '.git' -o -name 'build*' -o -name 'install*' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
format_log=$(mktemp)
if ! clang-format --dry-run -Werror "${sources[@]}" 2>"$format_log"; then
  grep -E '^[^ ].*: (error|warning):' "$format_log" | cut -d: -f1 | sort | uniq -c |
    awk '{ print "   " $2 " (" $1 " places)" }'
  rm -f "$format_log"
  echo "== FAILED: these files differ from .clang-format; clang-format -i FILE... mends them"
  exit 1
fi
rm -f "$format_log"
echo "   ${#sources[@]} files as .clang-format wants them"

echo "== layers"
tools/check-layers.sh

echo "== build (normal)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

echo "== install list covers the build"
tools/check-deps.sh build

if ! $quick; then
  # Everything compiles at -O3 too (g++ warns of other things there); its tests are not run
  # again. The same configuration as bench/run.sh, so the two share the folder.
  echo "== build (Release, build-release; not tested)"
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXA_TESTS=ON >/dev/null
  cmake --build build-release -j "$jobs"

  echo "== build (ASan/UBSan)"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON >/dev/null
  cmake --build build-asan -j "$jobs"

  echo "== build (fuzz targets)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXA_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" --target vexa_fuzz_targets
  echo "== install list covers the fuzz build"
  tools/check-deps.sh build-fuzz
fi

# One private X server for the whole run, with sound on a null device.
source tools/private-x-server.sh

status=0
if $quick; then
  echo "== tests (normal; unit and device)"
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 -LE 'e2e|soak' || status=1
else
  echo "== tests (normal)"
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 || status=1
  echo "== tests (ASan/UBSan)"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:suppressions=$root/tests/asan.supp" \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 || status=1

  echo "== fuzz targets"
  # The counts of tools/fuzz/runs.txt (about a minute), or VEXA_FUZZ_RUNS executions of each.
  tools/fuzz/run-all.sh build-fuzz ${VEXA_FUZZ_RUNS:-} || status=1
fi

if [ "$status" -ne 0 ]; then echo "== FAILED"; else echo "== all tests passed"; fi
exit "$status"
