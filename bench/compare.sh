#!/usr/bin/env bash
# The large fleet (10,000 employees, 100,000 vehicle lines) at the speed of
# the database: each operation of the program beside the matching raw
# baseline, in one run, with its ratio, its goal and its peak memory.
#
#   bench/compare.sh [BUILD_DIR]      (default: build; run from the source folder)
#
# KILVARA_COMPARE_DIR keeps the fleet and the files in that folder instead
# of a temporary one; KILVARA_COMPARE_RUNS (default 3) is how many times each
# command runs, its best time counting. Run by hand, never by the test suite.
set -euo pipefail

build=${1:-build}
raw_client=sqlite3
. "$(dirname "${BASH_SOURCE[0]}")/compare-lib.sh"

K=("$program" --data-dir "$fleet" --settings-dir "$fleet/settings")

header

echo "building the fleet in $work ..." >&2
rm -rf "$fleet"
"$tool" make "$fleet" >/dev/null

# Import: the vehicle file with days and taxes, against the same rows
# inserted with one prepared statement in one transaction.
cp "$fleet/Klv2011.mdb" "$work/before-import.mdb"
prepare='cp "$work/before-import.mdb" "$work/raw.mdb"'
best "$tool" raw-insert "$work/raw.mdb" "$fleet/vehicles.csv"
raw_insert=$seconds
raw_insert_cpu=$cpu
prepare='cp "$work/before-import.mdb" "$fleet/Klv2011.mdb"'
best "${K[@]}" import --company "$company" --type vehicles --key serial --missing add \
  --calc-days-cur --calc-days-plan --calc-taxes --yes "$fleet/vehicles.csv"
row "import vehicles" "$seconds" "$raw_insert" "$cpu" "$raw_insert_cpu" "3" "$peak"
prepare=:

# Export, both years: the join of the company's employees and vehicles,
# sorted by name, read from the file (every column as it is stored) and
# nothing written, is every table's baseline.
best "$tool" read-join "$fleet/Klv2011.mdb"
read_join=$seconds
read_join_cpu=$cpu
declare -A exported exported_cpu
for table in summary list payperiod gst qst employees vehicles; do
  best "${K[@]}" export --company "$company" --out "$work/$table.csv" --tables "$table" --year both --overwrite
  exported[$table]=$seconds
  exported_cpu[$table]=$cpu
  row "export $table (both years)" "$seconds" "$read_join" "$cpu" "$read_join_cpu" "2" "$peak"
done

# Each company report to PDF, both years, against the export of its table.
for report in summary list payperiod gst qst; do
  best "${K[@]}" report --company "$company" --report "$report" --year both --pdf "$work/$report.pdf" --overwrite
  row "report $report (both years)" "$seconds" "${exported[$report]}" "$cpu" "${exported_cpu[$report]}" "3" "$peak"
done

# Repair and roll-forward of the fleet, each on a fresh copy: the repair
# against the database's own integrity check and compaction of the same
# file, the roll-forward (last year's file brought into this year's place)
# against a copy of the file and one UPDATE of every vehicle.
cp "$fleet/Klv2011.mdb" "$work/fleet.mdb"
prepare='cp "$work/fleet.mdb" "$work/raw.mdb"'
best sqlite3 "$work/raw.mdb" "PRAGMA integrity_check; VACUUM;"
raw_repair=$seconds
raw_repair_cpu=$cpu
prepare='cp "$work/fleet.mdb" "$fleet/Klv2011.mdb"'
best "${K[@]}" repair
row "repair" "$seconds" "$raw_repair" "$cpu" "$raw_repair_cpu" "2" "$peak"
prepare='rm -f "$work/raw.mdb"'
best sh -c "cp '$work/fleet.mdb' '$work/raw.mdb' && sqlite3 '$work/raw.mdb' 'UPDATE Vehicle SET TotalKmPlan = 0'"
raw_roll=$seconds
raw_roll_cpu=$cpu
prepare='cp "$work/fleet.mdb" "$fleet/Klv2010.mdb"; cp "$work/fleet.mdb" "$fleet/Klv2011.mdb"'
best "${K[@]}" roll-forward --zero-current --yes
row "roll-forward" "$seconds" "$raw_roll" "$cpu" "$raw_roll_cpu" "2" "$peak"
prepare=:
rm -f "$fleet/Klv2010.mdb"
cp "$work/fleet.mdb" "$fleet/Klv2011.mdb"

# Opening the file: the structure check and the company's cursors against a
# bare open and a count of each table's rows (in milliseconds).
read -r opened bare < <("$tool" open "$fleet")
printf '%-30s %8.3f %8.3f %6.2f %8s %6s %5s %7s\n' "open (ms)" "$opened" "$bare" "$(echo "$opened / $bare" | bc -l)" - - 1.5 -

# The employee window's benefits of an employee with 20 vehicles.
recompute=$("$tool" recompute 2>/dev/null)
printf '%-30s %8.3f %8s %6s %8s %6s %5s %7s\n' "employee recompute (ms)" "$recompute" - - - - "<16" -

# The employee chooser of the fleet's 10,000 employees beside the same
# chooser with 20: opening it, and the processor time of the slowest key
# typed in its filter (milliseconds).
{
  read -r _ open_big key_big _
  read -r _ open_small key_small _
} < <(QT_QPA_PLATFORM=offscreen "$tool" chooser "$fleet" 2>/dev/null)
printf '%-30s %8.3f %8.3f %6.2f %8s %6s %5s %7s\n' "chooser open (ms)" "$open_big" "$open_small" \
  "$(echo "$open_big / $open_small" | bc -l)" - - "<100" -
printf '%-30s %8.3f %8.3f %6.2f %8s %6s %5s %7s\n' "chooser slowest key (cpu ms)" "$key_big" "$key_small" \
  "$(echo "$key_big / $key_small" | bc -l)" - - "<16" -

# Memory does not grow with the file: the import of three times as many
# vehicle lines (300,000) into the fleet as it was before the import, at
# most 40 MB at its peak (the program itself, its libraries and an import
# of two lines take some 33 MB).
awk -F, 'NR == 1 { print; next } { for (k = 0; k < 3; k++) { f = $0; sub(/,SN/, ",SN" k "-", f); print f } }' \
  "$fleet/vehicles.csv" >"$work/vehicles300k.csv"
runs=1
prepare='cp "$work/before-import.mdb" "$fleet/Klv2011.mdb"'
best "${K[@]}" import --company "$company" --type vehicles --key serial --missing add \
  --calc-days-cur --calc-days-plan --calc-taxes --yes "$work/vehicles300k.csv"
printf '%-30s %8.3f %8s %6s %8.3f %6s %5s %7s\n' "import 300,000 lines" "$seconds" - - "$cpu" - "<=40" "$peak"
