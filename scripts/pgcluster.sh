#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests: initdb in a temporary folder,
# a free loopback port, trust authentication on the loopback only.
#   scripts/pgcluster.sh start DIR   prints the connection URI on stdout
#   scripts/pgcluster.sh stop DIR
# Run as root, the server runs as the user "nobody" (PostgreSQL refuses root).
set -euo pipefail

action="${1:?start|stop}"
dir="${2:?folder}"
bin="${KILVARA_PG_BIN:-}"
if [ -z "$bin" ]; then
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
fi
[ -x "$bin/pg_ctl" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    # The server's user must reach its folder through a private parent.
    chmod o+x "$(dirname "$dir")"
    chown nobody "$dir"
    chmod 700 "$dir"
  fi
  as_owner "$bin/initdb" -D "$dir/data" -U kilvara -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # A free loopback port: a few tries at random ones.
  for try in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 30000))
    if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=60" start >/dev/null; then
      break
    fi
    if [ "$try" -eq 8 ] || ! grep -q "could not bind\|could not create lock file\|Address already in use" "$dir/server.log"; then
      cat "$dir/server.log" >&2
      exit 1
    fi
  done
  echo "postgresql://kilvara@127.0.0.1:$port/postgres"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
