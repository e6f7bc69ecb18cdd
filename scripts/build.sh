#!/usr/bin/env bash
# Configures and builds into build/ with every core: the targets named on
# the command line, or everything (tests and benchmarks too) when none is.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$here/build.log"
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build "$here/build" -j"$(nproc)" "${targets[@]}"
