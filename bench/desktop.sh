#!/usr/bin/env bash
# The tracker on the desktop against a floor program, in one run under a private X server with
# Mesa's software renderer and OpenAL Soft's null driver. The floor (bench/desktop/
# floor_program.cpp) opens the same window, GL context and OpenAL device and only clears and
# swaps 51 times a second. The programs take turns, several rounds; each start is measured by
# bench/desktop/desktop_probe.cpp: start to window, CPU idle, CPU playing a typed pattern
# (keys through xdotool), CPU recording that pattern with 8 notes typed a second, peak RSS.
# Prints every measurement, the medians and the ratios to the floor.
#
#   bench/desktop.sh [--rounds N] [--seconds S] [--also NAME=PROGRAM]...
#
# --also adds another build of the tracker to the turns (for instance the one before a change).
# VEXA_BENCH_BUILD names the build folder (default build-release, configured and built here as
# bench/run.sh does); VEXA_BENCH_NO_BUILD=1 uses it as it is.
#
# Both programs mix sound in updates of 256 sample frames (the tracker's own alsoft.conf), so
# the sound library's share is the same in both. The acceptance ratios: idle CPU at most 0.45 x
# the floor's, playing at most 1.25 x, recording at most 1.0 x, start-up at most the floor's
# + 20 ms, peak RSS at most the floor's + 10 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
seconds=20
others=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --also) others+=("$2"); shift 2 ;;
    *) echo "usage: bench/desktop.sh [--rounds N] [--seconds S] [--also NAME=PROGRAM]..."; exit 2 ;;
  esac
done
build=${VEXA_BENCH_BUILD:-build-release}
jobs=${VEXA_JOBS:-$(nproc)}

if [ "${VEXA_BENCH_NO_BUILD:-0}" != 1 ]; then
  tools/install-deps.sh
  echo "== build ($build)"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXA_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target vexa-tracker vexa-floor desktop_probe
fi

source tools/private-x-server.sh
printf '[general]\ndrivers=null\nperiod_size=256\n' >"$tmp/alsoft.conf"

echo "== machine"
echo "cpu:    $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores"
echo "load:   $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) at the start"

# floor-draw: the floor filling one small rectangle a frame, which the CPU ratios ignore; it
# shows how much of the peak RSS any drawing on Mesa's software renderer brings (its shader
# compiler), against which the tracker's own memory is printed too.
names=(floor floor-draw tracker)
programs=("$build/bench/vexa-floor" "$build/bench/vexa-floor --rectangle" "$build/vexa-tracker")
titles=("Floor program" "Floor program" "Vexa Tracker")
for other in "${others[@]}"; do
  names+=("${other%%=*}")
  programs+=("${other#*=}")
  titles+=("Vexa Tracker")
done

echo "== $rounds rounds of ${seconds} s idle, ${seconds} s playing and ${seconds} s recording, taking turns"
for round in $(seq "$rounds"); do
  for i in "${!names[@]}"; do
    play=()
    [ "${names[$i]}" != floor ] && [ "${names[$i]}" != floor-draw ] && play=(--play --record)
    # Every start gets a fresh home of its own: no settings, no recovery copy of an earlier
    # start (whose restore question would take the typed keys), and the user's own untouched.
    home="$tmp/home-$round-$i"
    mkdir -p "$home"
    line=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_STATE_HOME="$home/.local/state" \
      XDG_DATA_HOME="$home/.local/share" "$build/bench/desktop_probe" --title "${titles[$i]}" \
      --seconds "$seconds" "${play[@]}" -- ${programs[$i]})
    echo "round $round ${names[$i]}: $line (load $(cut -d' ' -f1 /proc/loadavg))"
    echo "$line" >>"$tmp/${names[$i]}.txt"
  done
done

# The median of a field over a program's rounds.
median() {
  sed -n "s/.*$2=\([-0-9.]*\).*/\1/p" "$tmp/$1.txt" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "== medians"
printf '%-10s %10s %10s %12s %14s %10s\n' program start_ms idle_cpu% playing_cpu% recording_cpu% \
  rss_MiB
for name in "${names[@]}"; do
  printf '%-10s %10s %10s %12s %14s %10s\n' "$name" "$(median "$name" start_ms)" \
    "$(median "$name" idle_cpu)" "$(median "$name" play_cpu)" "$(median "$name" record_cpu)" \
    "$(median "$name" peak_rss_mib)"
done

echo "== against the floor (the floor's CPU is the same idle and playing: it does not play)"
floor_start=$(median floor start_ms)
floor_cpu=$(median floor idle_cpu)
floor_rss=$(median floor peak_rss_mib)
floor_draw_rss=$(median floor-draw peak_rss_mib)
for name in "${names[@]:2}"; do
  awk -v n="$name" -v s="$(median "$name" start_ms)" -v i="$(median "$name" idle_cpu)" \
    -v p="$(median "$name" play_cpu)" -v c="$(median "$name" record_cpu)" \
    -v r="$(median "$name" peak_rss_mib)" -v fs="$floor_start" -v fc="$floor_cpu" -v fr="$floor_rss" 'BEGIN {
      printf "%s: idle %.2f x floor (<= 0.45), playing %.2f x (<= 1.25), recording %.2f x (<= 1.0), start %+.0f ms (<= +20), peak RSS %+.1f MiB (<= +10)\n",
        n, i / fc, p / fc, c / fc, s - fs, r - fr }'
  awk -v n="$name" -v r="$(median "$name" peak_rss_mib)" -v fr="$floor_rss" -v dr="$floor_draw_rss" \
    'BEGIN { printf "%s: peak RSS %+.1f MiB over the floor that draws one rectangle (which is %+.1f MiB over the floor)\n", n, r - dr, dr - fr }'
done
echo "load:   $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) at the end"
