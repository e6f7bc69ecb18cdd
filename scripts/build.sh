#!/usr/bin/env bash
# Configures and builds into build/ with every core.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$here/build.log"
cmake --build "$here/build" -j"$(nproc)"
