#!/usr/bin/env bash
# Builds Vexa Tracker and vexa-render (installing what a fresh Debian 12 machine lacks) and starts
# the tracker.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${VEXA_JOBS:-$(nproc)}" --target vexa-tracker vexa-render
exec build/vexa-tracker
