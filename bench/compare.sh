#!/usr/bin/env bash
# The large fleet (10,000 employees, 100,000 vehicle lines) at the speed of
# the database: each operation of the program beside the matching raw
# baseline, in one run, with its ratio, its goal and its peak memory.
#
#   bench/compare.sh [BUILD_DIR]      (default: build; run from the source folder)
#
# KILVARA_COMPARE_DIR keeps the fleet and the files in that folder instead
# of a temporary one. Run by hand, never by the test suite.
set -euo pipefail

build=${1:-build}
program=$build/kilvara-auto
tool=$build/bench/fleettool
for f in "$program" "$tool"; do
  [[ -x $f ]] || { echo "compare.sh: $f is missing (build first)" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "compare.sh: the sqlite3 command is needed" >&2; exit 2; }

work=${KILVARA_COMPARE_DIR:-}
if [[ -z $work ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
fleet=$work/fleet
company="Large Fleet Inc"
export LC_ALL=C.UTF-8

seconds=0 # of the last measured command
peak=0    # its maximum resident set size, in MB
measure() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out" 2>"$work/err" || {
    echo "compare.sh: failed: $*" >&2
    cat "$work/err" >&2
    exit 1
  }
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc -l)
  peak=$(($(tail -1 "$work/rss") / 1024))
}

K=("$program" --data-dir "$fleet" --settings-dir "$fleet/settings")

printf '%-34s %9s %9s %7s %7s %8s\n' operation seconds baseline ratio goal peak_MB
row() { # name seconds baseline goal peak
  local ratio
  ratio=$(echo "$2 / $3" | bc -l)
  printf '%-34s %9.3f %9.3f %7.2f %7s %8s\n' "$1" "$2" "$3" "$ratio" "$4" "$5"
}

echo "building the fleet in $work ..." >&2
rm -rf "$fleet"
"$tool" make "$fleet" >/dev/null

# Import: the vehicle file with days and taxes, against the same rows
# inserted with one prepared statement in one transaction.
cp "$fleet/Klv2011.mdb" "$work/raw.mdb"
measure "$tool" raw-insert "$work/raw.mdb" "$fleet/vehicles.csv"
raw_insert=$seconds
measure "${K[@]}" import --company "$company" --type vehicles --key serial --missing add \
  --calc-days-cur --calc-days-plan --calc-taxes --yes "$fleet/vehicles.csv"
row "import vehicles" "$seconds" "$raw_insert" "3" "$peak"

# Export, both years: the join of the company's employees and vehicles,
# sorted by name, as the database's own shell writes it, is every table's
# baseline.
dump="SELECT * FROM Employee JOIN Vehicle ON Employee.EmployeeNumber = Vehicle.EmployeeNumber
      WHERE Employee.CompanyNumber = 1 AND Vehicle.DaysAvailable%s > 0
      ORDER BY Employee.Name COLLATE NOCASE, Employee.EmployeeNumber, Vehicle.VehicleNumber;"
measure sqlite3 -csv "$fleet/Klv2011.mdb" "$(printf "$dump" Cur)" "$(printf "$dump" Plan)"
[[ $(wc -l <"$work/out") -gt 100000 ]] || { echo "compare.sh: the raw dump is short" >&2; exit 1; }
raw_dump=$seconds
declare -A exported
for table in summary list payperiod gst qst employees vehicles; do
  measure "${K[@]}" export --company "$company" --out "$work/$table.csv" --tables "$table" --year both --overwrite
  exported[$table]=$seconds
  row "export $table (both years)" "$seconds" "$raw_dump" "1" "$peak"
done

# Each company report to PDF, both years, against the export of its table.
for report in summary list payperiod gst qst; do
  measure "${K[@]}" report --company "$company" --report "$report" --year both --pdf "$work/$report.pdf" --overwrite
  row "report $report (both years)" "$seconds" "${exported[$report]}" "3" "$peak"
done

# Opening the file: the structure check and the company's cursors against a
# bare open and a count of each table's rows (in milliseconds).
read -r opened bare < <("$tool" open "$fleet")
row "open (ms)" "$opened" "$bare" "1.5" "-"

# The employee window's benefits of an employee with 20 vehicles.
recompute=$("$tool" recompute)
printf '%-34s %9.3f %9s %7s %7s %8s\n' "employee recompute (ms)" "$recompute" "-" "-" "<16ms" "-"
