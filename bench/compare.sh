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

seconds=0 # of the last measured command, on the clock
cpu=0     # its processor time (user and system): steadier on a busy machine
peak=0    # its maximum resident set size, in MB
measure() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f '%M %U %S' -o "$work/rss" "$@" >"$work/out" 2>"$work/err" || {
    echo "compare.sh: failed: $*" >&2
    cat "$work/err" >&2
    exit 1
  }
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc -l)
  local kb user sys
  read -r kb user sys < <(tail -1 "$work/rss")
  peak=$((kb / 1024))
  cpu=$(echo "$user + $sys" | bc -l)
}

# The machine's speed moves from run to run: each command runs this many
# times and keeps its best time (and its largest peak memory).
runs=${KILVARA_COMPARE_RUNS:-3}
prepare=: # run before each repetition (restores what the command changes)
best() {
  local s=999999 c=999999 p=0 i
  for ((i = 0; i < runs; i++)); do
    eval "$prepare"
    measure "$@"
    s=$(echo "if ($seconds < $s) $seconds else $s" | bc -l)
    c=$(echo "if ($cpu < $c) $cpu else $c" | bc -l)
    if ((peak > p)); then p=$peak; fi
  done
  seconds=$s cpu=$c peak=$p
}

K=("$program" --data-dir "$fleet" --settings-dir "$fleet/settings")

printf '%-30s %8s %8s %6s %8s %6s %5s %7s\n' operation seconds baseline ratio cpu_s cpu_r goal peak_MB
row() { # name seconds baseline cpu baseline_cpu goal peak
  local ratio cpu_ratio
  ratio=$(echo "$2 / $3" | bc -l)
  cpu_ratio=$(echo "$4 / $5" | bc -l)
  printf '%-30s %8.3f %8.3f %6.2f %8.3f %6.2f %5s %7s\n' "$1" "$2" "$3" "$ratio" "$4" "$cpu_ratio" "$6" "$7"
}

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
# sorted by name, as the database's own shell writes it, is every table's
# baseline.
dump="SELECT * FROM Employee JOIN Vehicle ON Employee.EmployeeNumber = Vehicle.EmployeeNumber
      WHERE Employee.CompanyNumber = 1 AND Vehicle.DaysAvailable%s > 0
      ORDER BY Employee.Name COLLATE NOCASE, Employee.EmployeeNumber, Vehicle.VehicleNumber;"
best sqlite3 -csv "$fleet/Klv2011.mdb" "$(printf "$dump" Cur)" "$(printf "$dump" Plan)"
[[ $(wc -l <"$work/out") -gt 100000 ]] || { echo "compare.sh: the raw dump is short" >&2; exit 1; }
raw_dump=$seconds
raw_dump_cpu=$cpu
declare -A exported exported_cpu
for table in summary list payperiod gst qst employees vehicles; do
  best "${K[@]}" export --company "$company" --out "$work/$table.csv" --tables "$table" --year both --overwrite
  exported[$table]=$seconds
  exported_cpu[$table]=$cpu
  row "export $table (both years)" "$seconds" "$raw_dump" "$cpu" "$raw_dump_cpu" "1" "$peak"
done

# Each company report to PDF, both years, against the export of its table.
for report in summary list payperiod gst qst; do
  best "${K[@]}" report --company "$company" --report "$report" --year both --pdf "$work/$report.pdf" --overwrite
  row "report $report (both years)" "$seconds" "${exported[$report]}" "$cpu" "${exported_cpu[$report]}" "3" "$peak"
done

# Opening the file: the structure check and the company's cursors against a
# bare open and a count of each table's rows (in milliseconds).
read -r opened bare < <("$tool" open "$fleet")
printf '%-30s %8.3f %8.3f %6.2f %8s %6s %5s %7s\n' "open (ms)" "$opened" "$bare" "$(echo "$opened / $bare" | bc -l)" - - 1.5 -

# The employee window's benefits of an employee with 20 vehicles.
recompute=$("$tool" recompute 2>/dev/null)
printf '%-30s %8.3f %8s %6s %8s %6s %5s %7s\n' "employee recompute (ms)" "$recompute" - - - - "<16" -
