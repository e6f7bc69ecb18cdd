#!/usr/bin/env bash
# Installs, builds, starts a throwaway PostgreSQL server and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-packages.sh"
bash "$here/scripts/build.sh"

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgdir=$(mktemp -d /tmp/dc-pg.XXXXXX)
pgport=55432
sudo_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$pgdir"
  sudo_pg=(runuser -u postgres --)
fi
"${sudo_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 > "$pgdir/initdb.log"
# The server's own time zone: every session starts in it.
start_pg() {
  "${sudo_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
    -o "-p $pgport -k $pgdir -c listen_addresses='' -c fsync=off -c max_connections=200 -c timezone=$1" start > /dev/null
}
stop_pg() { "${sudo_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m fast -w stop > /dev/null 2>&1 || true; }
trap 'stop_pg; rm -rf "$pgdir"' EXIT

export DC_TEST_PG_HOST="$pgdir" DC_TEST_PG_PORT="$pgport" DC_TEST_PG_USER=postgres DC_TEST_PG_REQUIRED=1
unset PGTZ
cd "$here/build"
# The workstations (TZ of the tests) and the server run in zones hours apart,
# as at a venue whose server was set up elsewhere: every test with the
# workstations in Asia/Shanghai and the server in UTC, then the PostgreSQL
# tests the other way round.
status=0
start_pg UTC
echo "== the workstations in Asia/Shanghai, the server in UTC: every test"
TZ=Asia/Shanghai ctest -j"$(nproc)" --output-on-failure --timeout 600 || status=1
stop_pg
start_pg Asia/Shanghai
echo "== the workstations in UTC, the server in Asia/Shanghai: the PostgreSQL tests"
TZ=UTC ctest -j"$(nproc)" --output-on-failure --timeout 600 -R '_pg$' || status=1
exit "$status"
