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
"${sudo_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-p $pgport -k $pgdir -c listen_addresses='' -c fsync=off -c max_connections=200" start > /dev/null
stop_pg() { "${sudo_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop > /dev/null 2>&1 || true; rm -rf "$pgdir"; }
trap stop_pg EXIT

export DC_TEST_PG_HOST="$pgdir" DC_TEST_PG_PORT="$pgport" DC_TEST_PG_USER=postgres DC_TEST_PG_REQUIRED=1
cd "$here/build"
ctest -j"$(nproc)" --output-on-failure --timeout 600
