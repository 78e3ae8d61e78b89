#!/usr/bin/env bash
# A long fuzzing campaign: runs fuzz targets of a fuzz build for a number of executions each
# (at least 10,000,000 by default) or for a given time, on a corpus kept between campaigns
# (BUILD/fuzz-campaign/TARGET), starting from the seeds in tools/fuzz/seeds/TARGET. Reports the
# executions, speed, time and coverage of each target.
#
# A finding (crash, leak, timeout, out of memory) becomes a regression input: it is copied into
# tools/fuzz/seeds/TARGET/ as finding-<sha1 of the input>, which every later run of the target
# (./test.sh, tools/fuzz/run-all.sh, the next campaign) executes first. Commit it with the fix.
# The campaign exits non-zero when any target found something.
#
#   tools/fuzz/campaign.sh                           every target, 10,000,000 executions each
#   tools/fuzz/campaign.sh --runs 2000000 song_loader_fuzz
#   tools/fuzz/campaign.sh --time 1800               every target for half an hour
#   tools/fuzz/campaign.sh --build build-fuzz --parallel
#
# --parallel runs the targets at the same time instead of one after the other. Start it with
# "nice -n 19" on a shared machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build-fuzz
runs=10000000
seconds=
parallel=false
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; seconds=; shift 2 ;;
    --time) seconds=$2; shift 2 ;;
    --parallel) parallel=true; shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    -*) echo "campaign.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
if [ ${#names[@]} -eq 0 ]; then
  for target in "$build"/fuzz/*_fuzz; do [ -x "$target" ] && names+=("$(basename "$target")"); done
fi
if [ ${#names[@]} -eq 0 ]; then echo "no fuzz targets in $build/fuzz" >&2; exit 1; fi

# Runs one target; prints its report and returns non-zero on a finding.
campaign() {
  local name=$1 target="$build/fuzz/$1" corpus="$build/fuzz-campaign/$1" seeds="$here/seeds/$1"
  local work log limit start
  [ -x "$target" ] || { echo "-- $name: no such target in $build/fuzz"; return 1; }
  mkdir -p "$corpus" "$seeds"
  work=$(mktemp -d)
  log="$build/fuzz-campaign/$name.log"
  if [ -n "$seconds" ]; then limit=(-max_total_time="$seconds"); else limit=(-runs="$runs"); fi
  start=$(date +%s)
  if "$target" "${limit[@]}" -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/" \
       "$corpus" "$seeds" >"$log" 2>&1; then
    local executed speed coverage
    executed=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
    speed=$(awk '/stat::average_exec_per_sec/ { print $2 }' "$log")
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -n 1)
    echo "-- $name: ${executed:-?} executions in $(( $(date +%s) - start )) s" \
         "(${speed:-?}/s), $coverage; no findings"
    rm -rf "$work"
    return 0
  fi
  echo "-- $name: FINDING after $(( $(date +%s) - start )) s (log: $log)"
  grep -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|Test unit written' "$log" | head -n 5 | sed 's/^/   /'
  local artifact kept
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [ -e "$artifact" ] || continue
    kept="$seeds/finding-$(sha1sum "$artifact" | cut -c1-40)"
    cp "$artifact" "$kept"
    echo "   regression input: $kept"
  done
  rm -rf "$work"
  return 1
}

status=0
if $parallel; then
  pids=()
  for name in "${names[@]}"; do
    campaign "$name" > "$build/fuzz-campaign.$name.report" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
    cat "$build/fuzz-campaign.${names[$i]}.report"
    rm -f "$build/fuzz-campaign.${names[$i]}.report"
  done
else
  for name in "${names[@]}"; do campaign "$name" || status=1; done
fi
exit "$status"
