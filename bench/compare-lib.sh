# Shared by compare.sh and compare-server.sh (sourced): the build's
# programs, the folder of the run, timing of one command, best of several runs, and the printed rows.

# The program and the helper of the build folder $build, and the raw
# client $raw_client; the script stops when one is missing.
me=$(basename "$0")
program=$build/kilvara-auto
tool=$build/bench/fleettool
for f in "$program" "$tool"; do
  [[ -x $f ]] || { echo "$me: $f is missing (build first)" >&2; exit 2; }
done
command -v "$raw_client" >/dev/null || { echo "$me: the $raw_client command is needed" >&2; exit 2; }

# The run's folder: $KILVARA_COMPARE_DIR, kept, or a temporary one removed
# at the end; `cleanup` (a command) runs at the end either way.
cleanup=:
work=${KILVARA_COMPARE_DIR:-}
if [[ -z $work ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"; eval "$cleanup"' EXIT
else
  trap 'eval "$cleanup"' EXIT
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
    echo "compare: failed: $*" >&2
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

header() {
  printf '%-30s %8s %8s %6s %8s %6s %5s %7s\n' operation seconds baseline ratio cpu_s cpu_r goal peak_MB
}
row() { # name seconds baseline cpu baseline_cpu goal peak
  local ratio cpu_ratio
  ratio=$(echo "$2 / $3" | bc -l)
  cpu_ratio=$(echo "$4 / $5" | bc -l)
  printf '%-30s %8.3f %8.3f %6.2f %8.3f %6.2f %5s %7s\n' "$1" "$2" "$3" "$ratio" "$4" "$cpu_ratio" "$6" "$7"
}
