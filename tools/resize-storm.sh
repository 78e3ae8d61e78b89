#!/usr/bin/env bash
# Storms the sanitizer-built tracker with window changes while it plays: for MINUTES minutes
# (default 5) it resizes the window to random sizes in quick bursts, toggles full screen with
# Alt+Enter and zooms with Ctrl+Plus, Ctrl+Minus and Ctrl+0, under an X server of its own with
# OpenAL Soft's null driver, on a copy of the example song. Reports whether the program was
# still running at the end (then it is closed) or how it ended, and the X errors it reported.
# Not part of the test suite: a long run to be started by hand.
#
#   tools/resize-storm.sh [MINUTES] [BUILD_DIR]     BUILD_DIR defaults to build-asan
#
# Exits 0 when the program lived through the whole storm.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
minutes=${1:-5}
build=${2:-build-asan}
program="$root/$build/vexa-tracker"
if [ ! -x "$program" ]; then
  echo "no program at $program; build it first:"
  echo "  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON"
  echo "  cmake --build build-asan --target vexa-tracker"
  exit 2
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh)"; exit 2; }
done

# The X server, OpenAL Soft's null driver and a temporary folder ($tmp), as for the tests.
source tools/private-x-server.sh
work=$tmp
tracker_pid=
finish() {
  if [ -n "$tracker_pid" ]; then kill "$tracker_pid" 2>/dev/null || true; fi
  stop_private_x_server
}
trap finish EXIT

# A copy of the program in a folder of its own, with the data beside it and its own song
# folder, settings and recovery copies, so the storm touches nothing of the user's.
mkdir -p "$work/app/data/songs" "$work/config" "$work/state" "$work/data-home"
cp "$program" "$work/app/vexa-tracker"
for entry in "$root/data"/*; do
  [ "$(basename "$entry")" = songs ] || ln -s "$entry" "$work/app/data/$(basename "$entry")"
done
cp "$root/data/songs/example.dat" "$work/app/data/songs/storm.dat"

XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data-home" \
  ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:suppressions=$root/tests/asan.supp" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$work/app/vexa-tracker" "$work/app/data/songs/storm.dat" >"$work/out.log" 2>"$work/err.log" &
tracker_pid=$!

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name "Vexa Tracker" 2>/dev/null | head -n1) || true
  [ -n "$window" ] && break
  kill -0 "$tracker_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "the tracker showed no window"; cat "$work/err.log"; exit 1
fi
echo "== storm on $DISPLAY for $minutes min (program pid $tracker_pid, window $window)"
# Keys go to the focused window (there is no window manager to give it the focus).
focus() { xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null || true; }
focus
xdotool key F1  # play the song
sleep 0.5

zoom_keys=(ctrl+plus ctrl+minus ctrl+0 ctrl+equal ctrl+KP_Add)
end=$((SECONDS + minutes * 60))
actions=0
alive=true
while [ "$SECONDS" -lt "$end" ]; do
  if ! kill -0 "$tracker_pid" 2>/dev/null; then alive=false; break; fi
  case $((RANDOM % 6)) in
    0 | 1)
      # A burst of resizes without waiting for the program between them.
      for _ in 1 2 3 4 5 6; do
        xdotool windowsize "$window" $((320 + RANDOM % 1000)) $((240 + RANDOM % 800)) 2>/dev/null ||
          true
      done
      ;;
    2) xdotool key alt+Return 2>/dev/null || true ;;
    3 | 4) xdotool key "${zoom_keys[$((RANDOM % ${#zoom_keys[@]}))]}" 2>/dev/null || true ;;
    5)
      # Full screen and a resize straight after it.
      xdotool key alt+Return 2>/dev/null || true
      xdotool windowsize "$window" $((640 + RANDOM % 600)) $((480 + RANDOM % 500)) 2>/dev/null || true
      ;;
  esac
  [ $((actions % 20)) -eq 0 ] && focus
  actions=$((actions + 1))
  sleep 0.0$((RANDOM % 10))
done

x_errors=$(grep -c "X error" "$work/err.log" || true)
if $alive && kill -0 "$tracker_pid" 2>/dev/null; then
  echo "== the tracker lived through $actions storm actions in $minutes min"
  kill -TERM "$tracker_pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$tracker_pid" 2>/dev/null || break; sleep 0.1; done
  tracker_pid=
  status=0
else
  wait "$tracker_pid" && code=0 || code=$?
  tracker_pid=
  echo "== FAILED: the tracker ended after $actions storm actions (status $code)"
  status=1
fi
echo "   X error lines on standard error: $x_errors"
grep -E "X error|ERROR: AddressSanitizer|runtime error" "$work/err.log" | head -n 5 | sed 's/^/   /'
exit "$status"
