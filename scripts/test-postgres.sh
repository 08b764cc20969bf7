#!/usr/bin/env bash
# Runs the tracking store's tests on both engines: starts a throwaway PostgreSQL server (the
# distribution's `postgresql` package: initdb and pg_ctl) in a temporary folder on a free port of
# 127.0.0.1, points TESSALY_TEST_POSTGRES_URL at it, runs the tests and stops the server again.
# Without PostgreSQL installed it runs the tests on SQLite alone and says so.
#   scripts/test-postgres.sh [TEST-PROGRAM [GTEST ARGS...]]   (default build/release/bin/tracking_tests)
set -euo pipefail
cd "$(dirname "$0")/.."
TESTS=${1:-build/release/bin/tracking_tests}
shift || true

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [ -z "$PGBIN" ] || [ ! -x "$PGBIN/initdb" ]; then
  echo "PostgreSQL is not installed (apt-get install postgresql): the store's tests run on SQLite only."
  exec env QT_QPA_PLATFORM=offscreen "$TESTS" "$@"
fi

# The server refuses to run as root; the package's own account runs it then.
AS=()
if [ "$(id -u)" -eq 0 ]; then AS=(runuser -u postgres --); fi

DIR=$(mktemp -d /tmp/tessaly-pg.XXXXXX)
chmod 755 "$DIR"
[ ${#AS[@]} -gt 0 ] && chown postgres "$DIR"
stop() {
  "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$DIR"
}
trap stop EXIT

PORT=""
for p in $(seq 55432 55632); do
  if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then PORT=$p; break; fi
done
[ -n "$PORT" ] || { echo "no free port between 55432 and 55632" >&2; exit 1; }

"${AS[@]}" "$PGBIN/initdb" -D "$DIR/data" -U tessaly --auth=trust --no-sync -E UTF8 >"$DIR/initdb.log" 2>&1 ||
  { cat "$DIR/initdb.log" >&2; exit 1; }
# One role must give its password, to try a password kept in the keychain; the first line that
# matches wins, so it goes before initdb's trust lines.
PW_ROLE=tessaly_pw
PW=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
sed -i "1i host all $PW_ROLE 127.0.0.1/32 scram-sha-256" "$DIR/data/pg_hba.conf"
"${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w -t 60 \
  -o "-c listen_addresses=127.0.0.1 -p $PORT -k $DIR -c fsync=off" start >/dev/null ||
  { cat "$DIR/server.log" >&2; exit 1; }

"$PGBIN/psql" -h 127.0.0.1 -p "$PORT" -U tessaly -d postgres -qv ON_ERROR_STOP=1 \
  -c "CREATE ROLE $PW_ROLE LOGIN PASSWORD '$PW'" -c "CREATE DATABASE $PW_ROLE OWNER $PW_ROLE" >/dev/null

echo "PostgreSQL $("$PGBIN/postgres" --version | awk '{print $3}') on 127.0.0.1:$PORT"
TESSALY_TEST_POSTGRES_URL="postgresql://tessaly@127.0.0.1:$PORT/postgres" \
TESSALY_TEST_POSTGRES_PASSWORD_URL="postgresql://$PW_ROLE@127.0.0.1:$PORT/$PW_ROLE" \
TESSALY_TEST_POSTGRES_PASSWORD="$PW" \
  QT_QPA_PLATFORM=offscreen "$TESTS" "$@"
