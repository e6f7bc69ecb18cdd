#!/usr/bin/env bash
# Configures and builds into build/ with every core: the targets named on
# the command line, or everything (tests and benchmarks too) when none is.
# The name "workstation" stands for what a workstation runs: the program,
# its database tool and the stand-ins of the libraries the program loads
# from its folder at start (a venue puts its own in their place).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
workstation=(deposit-counter depositdb dc_standin_checkupdate dc_standin_msgtostb dc_standin_kvlc)
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$here/build.log"
targets=()
for t in "$@"; do
  if [ "$t" = workstation ]; then
    for w in "${workstation[@]}"; do
      targets+=(--target "$w")
    done
  else
    targets+=(--target "$t")
  fi
done
cmake --build "$here/build" -j"$(nproc)" "${targets[@]}"
