#!/usr/bin/env bash
# Runs every test with the clock moved, for the tests and their PostgreSQL
# server alike: each test starts at the moment, against a server started at
# the same moment just before it, and the clock runs on from there. A test
# labelled server-timing gets its server on the real clock (see below).
#
#   bash scripts/run-tests-moved-clock.sh ['YYYY-MM-DD HH:MM:SS' ...]
#
# Without a moment it runs three: 00:30 and 07:59 of another day, and
# 2028-02-29 23:59:59, from which the tests run on into 2028-03-01.
# Builds like run-tests.sh. JOBS (default: the number of cores) tests run at
# once, each PostgreSQL test on a server of its own, numbered from PGPORT_BASE
# (default 55441). TESTS, a ctest -R pattern, picks some tests. The logs stay
# in build/moved-clock/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-packages.sh"
bash "$here/scripts/build.sh"

if [ "$#" -gt 0 ]; then
  moments=("$@")
else
  moments=("2027-06-15 00:30:00" "2027-06-15 07:59:00" "2028-02-29 23:59:59")
fi
jobs=${JOBS:-$(nproc)}
port_base=${PGPORT_BASE:-55441}

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
work=$(mktemp -d /tmp/dc-clock.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$work"
  as_pg=(runuser -u postgres --)
fi
cleanup() {
  for data in "$work"/pg*/data; do
    [ -f "$data/postmaster.pid" ] && "${as_pg[@]}" "$pgbin/pg_ctl" -D "$data" -m immediate stop > /dev/null 2>&1
  done
  rm -rf "$work"
}
trap cleanup EXIT

# One cluster per worker, made once with the real clock.
for ((w = 0; w < jobs; w++)); do
  "${as_pg[@]}" mkdir "$work/pg$w"
  "${as_pg[@]}" "$pgbin/initdb" -D "$work/pg$w/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 \
    > "$work/pg$w/initdb.log"
done

cd "$here/build"
list_tests() { ctest -N -R "${TESTS:-.}" "$@" | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\)$/\1/p'; }
# Whether the name $1 is one of the names after it. Without a pipe: under
# pipefail, grep -q leaving as soon as it matched may kill the writer with
# SIGPIPE, and a PostgreSQL test would then run without its server.
listed() {
  local name=$1 t
  shift
  for t in "$@"; do
    [ "$t" = "$name" ] && return 0
  done
  return 1
}
mapfile -t pg_tests < <(list_tests -L '^pg$')

# A server under a moved clock never ends a lock wait by its lock_timeout, nor
# a statement by its time limit: its timer's signal handler reads the real
# clock while libfaketime waits in epoll_wait, and puts the time-out off; and
# it is late to act on a cancel request. A test whose verdict relies on that
# carries the label server-timing (dc_add_test's SERVER_TIMING) and gets a
# server on the real clock; its own process still runs on the moved one.
mapfile -t real_clock_server_tests < <(list_tests -L '^server-timing$')

# Starts worker w's server for test `name` at the moment, in the foreground of
# a background job: faketime waits for every process it started, so pg_ctl
# cannot daemonise it. Returns once the server takes connections.
start_server() {
  local moment=$1 w=$2 name=$3 dir="$work/pg$2" port=$((port_base + w)) i clock=(faketime "$moment")
  listed "$name" "${real_clock_server_tests[@]}" && clock=()
  "${as_pg[@]}" "${clock[@]}" "$pgbin/postgres" -D "$dir/data" -p "$port" -k "$dir" -c listen_addresses='' \
    -c fsync=off -c max_connections=200 >> "$dir/server.log" 2>&1 &
  for ((i = 0; i < 300; i++)); do
    "$pgbin/pg_isready" -q -h "$dir" -p "$port" && return 0
    sleep 0.1
  done
  return 1
}

# Worker w takes the next test of the queue until none is left; a PostgreSQL
# test gets the worker's server, started at the moment just before it.
worker() {
  local moment=$1 w=$2 logs=$3 dir="$work/pg$w" port=$((port_base + w)) name pg
  while name=$(flock "$work/queue.lock" sh -c 'head -n 1 "$1"; sed -i 1d "$1"' - "$work/queue") && [ -n "$name" ]; do
    pg=0
    listed "$name" "${pg_tests[@]}" && pg=1
    if [ "$pg" -eq 1 ] && ! start_server "$moment" "$w" "$name"; then
      echo "the server did not start: see $dir/server.log" > "$logs/$name.log"
      echo "$name" >> "$logs/FAILED"
      continue
    fi
    DC_TEST_PG_HOST="$dir" DC_TEST_PG_PORT="$port" DC_TEST_PG_USER=postgres DC_TEST_PG_REQUIRED=1 \
      faketime "$moment" ctest -R "^$name\$" --output-on-failure --timeout 600 > "$logs/$name.log" 2>&1 ||
      echo "$name" >> "$logs/FAILED"
    if [ "$pg" -eq 1 ]; then
      "${as_pg[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop > /dev/null || true
      wait
    fi
  done
}

failed_moments=()
for moment in "${moments[@]}"; do
  logs="$here/build/moved-clock/${moment//[ :]/_}"
  rm -rf "$logs"
  mkdir -p "$logs"
  touch "$logs/FAILED"
  list_tests > "$work/queue"
  total=$(wc -l < "$work/queue")
  echo "== clock at $moment ($total tests, logs in $logs)"
  for ((w = 0; w < jobs; w++)); do
    worker "$moment" "$w" "$logs" &
  done
  wait
  for name in $(sort "$logs/FAILED"); do
    echo "-- $name"
    grep -E '^(FAIL!|   Loc:|   Actual|   Expected|QFATAL)|\*\*\*(Timeout|Exception)' "$logs/$name.log" | head -n 20 || true
  done
  bad=$(wc -l < "$logs/FAILED")
  echo "$moment: $((total - bad)) passed, $bad failed"
  [ "$bad" -eq 0 ] || failed_moments+=("$moment")
done

if [ "${#failed_moments[@]}" -gt 0 ]; then
  echo "failed at: ${failed_moments[*]}"
  exit 1
fi
