#!/usr/bin/env bash
# Key to first mixed sample: how long after a note key's press the note's first sample is mixed,
# on the real vexa-tracker under a private X server, its sound written by OpenAL Soft's wave
# writer. bench/latency/latency_probe.cpp presses the note key through XTest at random moments
# (0.8 to 1.25 s apart, held 40 to 120 ms): first idle in standby (the key previews its note over
# silence), then while a song typed on channels 2 to 4 plays, started from standby with F1 (the
# key sounds on the cursor's channel 1 over it). Prints p50, p95 and max for each case with the
# number of notes, and every note it could not find, which fails the run (exit status 1).
#
#   bench/latency/run.sh [--notes N] [--seed S] [--period-size FRAMES] [--keep DIR]
#
# --notes: notes per case (default 40); --period-size: the mixer's update for this run, set as
# the program's "audio-period" setting (default 256 frames); --keep: keep the capture
# (capture.wav) and one line a note (notes.tsv) there. VEXA_BENCH_BUILD names the build folder
# (default build-release, configured and built here as bench/run.sh does); VEXA_BENCH_NO_BUILD=1
# uses it as it is.
#
# How the key times meet the capture, outside the program (the probe's comment has the whole
# argument): the probe reads the capture file's size every 100 µs and notes CLOCK_MONOTONIC at
# each growth; the wave writer never mixes an update before its last frame is due on the same
# clock, so the smallest (time seen - frames in the file / rate) over the run is the time of the
# capture's frame 0, late only by the shortest delay from due to seen (well under 0.2 ms over
# thousands of growths; the report prints the delays and the start found from the first and
# the last third of the run alone, whose difference bounds any drift). A key's time maps to the
# capture frame (time - start) x rate. A note's figure is from its key to the moment the mixer
# update holding its first sample was due. The writer mixes up to half an update after that
# moment, so a note can still reach an update already due: single figures can be up to half an
# update lower than the writer's own mixing, and below zero. A sound card's own buffer comes on
# top of every figure.
set -euo pipefail
cd "$(dirname "$0")/../.."
args=()
keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --notes | --seed | --period-size) args+=("$1" "$2"); shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "usage: bench/latency/run.sh [--notes N] [--seed S] [--period-size FRAMES] [--keep DIR]"; exit 2 ;;
  esac
done
build=${VEXA_BENCH_BUILD:-build-release}
jobs=${VEXA_JOBS:-$(nproc)}

if [ "${VEXA_BENCH_NO_BUILD:-0}" != 1 ]; then
  tools/install-deps.sh
  echo "== build ($build)"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXA_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target vexa-tracker x11-close latency_probe
fi

source tools/private-x-server.sh
out=${keep:-$tmp/latency}
mkdir -p "$out"

echo "== machine"
echo "cpu:    $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores"
echo "load:   $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) at the start"
echo "== key to first mixed sample (ms)"
status=0
"$build/bench/latency_probe" --out "$out" --binary "$(pwd)/$build/vexa-tracker" "${args[@]}" ||
  status=$?
echo "load:   $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) at the end"
[ -n "$keep" ] && echo "capture and notes kept in $keep"
exit "$status"
