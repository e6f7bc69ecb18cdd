#!/usr/bin/env bash
# Installs, builds, creates a SQLite demo database and starts the program on it.
# Builds only what the demo runs; scripts/run-tests.sh builds the rest.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-packages.sh"
# What the demo runs: what a venue's workstation runs (see build.sh) and the
# stand-in payment gateway the demo starts beside the program.
bash "$here/scripts/build.sh" workstation dc_standin_paymentgateway
demo="$here/build/demo"
mkdir -p "$demo"
if [ ! -f "$demo/Oravel.ini" ]; then
  printf '[BILL_SH DB]\r\nDriver=QSQLITE\r\nSqliteFile=demo.sqlite\r\nMachineIP=192.168.1.101\r\n' > "$demo/Oravel.ini"
fi
if [ -f "$demo/demo.sqlite" ]; then
  "$here/build/tools/depositdb/depositdb" --config "$demo/Oravel.ini" migrate
else
  "$here/build/tools/depositdb/depositdb" --config "$demo/Oravel.ini" demo | tee "$demo/demo.txt"
fi
# The stand-in payment gateway runs beside the program on the loopback port
# the demo data names (a demo made before it had one has no payment-gateway.txt:
# remove build/demo for a fresh demo) and ends with it.
gateway_pid=
if [ -f "$demo/payment-gateway.txt" ]; then
  "$here/build/src/app/payment-gateway-standin" "$demo/payment-gateway.txt" &
  gateway_pid=$!
  trap 'kill "$gateway_pid" 2>/dev/null || true' EXIT
else
  echo "No payment gateway in this demo: remove $demo and start again for one." >&2
fi
status=0
"$here/build/src/app/deposit-counter" --config "$demo/Oravel.ini" "$@" || status=$?
exit "$status"
