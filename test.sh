#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the store,
# exchange and report tests once with the data folder's files and once more
# on a private PostgreSQL cluster started for the run and stopped at its end.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${KILVARA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh" "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen

PG_DIR=""
stop_cluster() {
  if [ -n "$PG_DIR" ]; then
    "$ROOT/scripts/pgcluster.sh" stop "$PG_DIR/cluster" || true
    rm -rf "$PG_DIR"
  fi
}
trap stop_cluster EXIT
if [ -z "${KILVARA_TEST_PG:-}" ]; then
  PG_DIR="$(mktemp -d "${TMPDIR:-/tmp}/kilvara-pg.XXXXXX")"
  KILVARA_TEST_PG="$("$ROOT/scripts/pgcluster.sh" start "$PG_DIR/cluster")"
  export KILVARA_TEST_PG
  echo "PostgreSQL test cluster: $KILVARA_TEST_PG"
fi

cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" "$@"
