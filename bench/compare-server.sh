#!/usr/bin/env bash
# The large fleet (10,000 employees, 100,000 vehicle lines) on a PostgreSQL
# server: the import and each table's export beside psql's own \copy of the
# same rows, in one run, with their ratios, goals and peak memory.
#
#   bench/compare-server.sh [URI] [BUILD_DIR]   (default: $KILVARA_TEST_PG, build)
#
# URI is a libpq connection URI of a database on a server whose user may
# create databases; the run makes its own (kilvara_bench_*) beside it and
# drops them at the end. KILVARA_COMPARE_DIR keeps the files in that folder;
# KILVARA_COMPARE_RUNS (default 3) is how many times each command runs, its
# best time counting. Run by hand, never by the test suite.
set -euo pipefail

uri=${1:-${KILVARA_TEST_PG:-}}
build=${2:-build}
[[ -n $uri ]] || { echo "compare-server.sh: give a server's URI (or set KILVARA_TEST_PG)" >&2; exit 2; }
raw_client=psql

# The URI of another database of the same server.
database() { echo "${uri%/*}/$1"; }
base=kilvara_bench_base # the company and its employees, copied for each import
run=kilvara_bench_run   # the program's import, then every export
raw=kilvara_bench_raw   # psql's \copy of the same rows
maintain() { PGOPTIONS=--client-min-messages=warning psql -q -X -v ON_ERROR_STOP=1 "$uri" "$@" >/dev/null; }
fresh() { # database [template]
  maintain -c "DROP DATABASE IF EXISTS $1 WITH (FORCE)" \
    -c "CREATE DATABASE $1${2:+ TEMPLATE $2}"
}

. "$(dirname "${BASH_SOURCE[0]}")/compare-lib.sh"
cleanup='for d in $base $run $raw; do maintain -c "DROP DATABASE IF EXISTS $d WITH (FORCE)" || true; done'

K=("$program" --database "$(database $run)" --data-dir "$fleet" --settings-dir "$fleet/settings")
schema=klv2011

header

echo "building the fleet on the server ..." >&2
rm -rf "$fleet"
fresh $base
"$tool" make "$fleet" "$(database $base)" >/dev/null

# Import: the vehicle file with days and taxes, each time into a fresh copy
# of the company, against psql's \copy of the rows it writes.
import() { # file
  best "${K[@]}" import --company "$company" --type vehicles --key serial --missing add \
    --calc-days-cur --calc-days-plan --calc-taxes --yes "$1"
}
prepare="fresh $run $base"
import "$fleet/vehicles.csv"
imported=$seconds imported_cpu=$cpu imported_peak=$peak
psql -q -X "$(database $run)" -c "\\copy (SELECT * FROM $schema.vehicle ORDER BY vehiclenumber) TO '$work/rows.csv' CSV"
prepare="fresh $raw $base"
best psql -q -X -v ON_ERROR_STOP=1 "$(database $raw)" -c "\\copy $schema.vehicle FROM '$work/rows.csv' CSV"
row "import vehicles" "$imported" "$seconds" "$imported_cpu" "$cpu" "3" "$imported_peak"
prepare=:

# Export, both years: psql's \copy of the join of the company's employees
# and vehicles sorted by name is every table's baseline.
dump="SELECT * FROM $schema.employee e JOIN $schema.vehicle v ON e.employeenumber = v.employeenumber
      WHERE e.companynumber = 1 AND v.daysavailable%s > 0 ORDER BY e.name, e.employeenumber, v.vehiclenumber"
best psql -q -X -v ON_ERROR_STOP=1 "$(database $run)" \
  -c "\\copy ($(printf "$dump" cur | tr '\n' ' ')) TO STDOUT CSV" \
  -c "\\copy ($(printf "$dump" plan | tr '\n' ' ')) TO STDOUT CSV"
[[ $(wc -l <"$work/out") -gt 100000 ]] || { echo "compare-server.sh: the raw dump is short" >&2; exit 1; }
raw_dump=$seconds
raw_dump_cpu=$cpu
for table in summary list payperiod gst qst employees vehicles; do
  best "${K[@]}" export --company "$company" --out "$work/$table.csv" --tables "$table" --year both --overwrite
  row "export $table (both years)" "$seconds" "$raw_dump" "$cpu" "$raw_dump_cpu" "1.5" "$peak"
done

# Memory does not grow with the fleet: three times as many vehicle lines
# (300,000) imported, then the largest export.
awk -F, 'NR == 1 { print; next } { for (k = 0; k < 3; k++) { f = $0; sub(/,SN/, ",SN" k "-", f); print f } }' \
  "$fleet/vehicles.csv" >"$work/vehicles300k.csv"
runs=1
prepare="fresh $run $base"
import "$work/vehicles300k.csv"
printf '%-30s %8.3f %8s %6s %8.3f %6s %5s %7s\n' "import 300,000 lines" "$seconds" - - "$cpu" - - "$peak"
prepare=:
best "${K[@]}" export --company "$company" --out "$work/list300k.csv" --tables list --year both --overwrite
printf '%-30s %8.3f %8s %6s %8.3f %6s %5s %7s\n' "export list, 300,000 lines" "$seconds" - - "$cpu" - "<=60" "$peak"
