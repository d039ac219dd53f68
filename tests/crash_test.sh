#!/usr/bin/env bash
# What a crash leaves behind. Runs the command-line import, repair, report
# and roll-forward on generated files, kills each with SIGKILL at random moments
# a few times, and checks after every kill that the database passes SQLite's
# integrity check, that what the command reported written is there (and
# nothing twice), and that the next run succeeds. One case leaves a stale
# journal beside the roll-forward's working copy, as a killed earlier run
# would. Two roll-forwards start a year at once while a third user writes
# into it, on files and on the server: nothing written is lost.
#
# Usage: tests/crash_test.sh PATH/TO/kilvara-auto [ROUNDS]
# Needs the sqlite3 command; exits 77 (skipped) without it.
set -u

PROGRAM=${1:?usage: crash_test.sh kilvara-auto [rounds]}
ROUNDS=${2:-3}
LINES=1000
command -v sqlite3 >/dev/null || { echo "sqlite3 not found: skipped"; exit 77; }

WORK=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$WORK"' EXIT
DATA=$WORK/data
DB=$DATA/Klv2011.mdb
LAST=$DATA/Klv2010.mdb

K() { "$PROGRAM" --data-dir "$DATA" --settings-dir "$WORK/settings" "$@"; }
fail() { echo "FAILED: $*"; exit 1; }
sql() { sqlite3 "$1" "$2"; }
intact() { # FILE WHAT
    local r
    r=$(sql "$1" "PRAGMA integrity_check") || fail "$2: not readable"
    [ "$r" = ok ] || fail "$2: integrity check says: $r"
}
employees() { sql "$1" "SELECT COUNT(*) FROM Employee"; }
twice() { sql "$1" "SELECT COUNT(*) - COUNT(DISTINCT FileNumber) FROM Employee"; }
now_ms() { date +%s%3N; }
# A random moment within the first MS milliseconds, in seconds.
moment() { awk -v r="$RANDOM" -v ms="$1" 'BEGIN { printf "%.3f", r / 32767 * ms / 1000 }'; }

# Runs a command in the background and kills it after a random moment
# within MS milliseconds; its output is in $WORK/out.
kill_within() { # MS ARGS...
    local ms=$1
    shift
    "$PROGRAM" --data-dir "$DATA" --settings-dir "$WORK/settings" "$@" >"$WORK/out" 2>&1 &
    local pid=$!
    sleep "$(moment "$ms")"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# The files: a company, and an employee file of $LINES lines.
mkdir -p "$DATA"
K company add --name "Crash Test Ltd" --prov ON --pay-periods 26 >/dev/null || fail "company add"
cp "$DB" "$WORK/base.mdb"
{
    echo "FILENUMBER,NAME,PROV,PAYPERIODS,TBINCLUDEDCUR"
    for ((i = 1; i <= LINES; i++)); do echo "E$i,Employee $i,QC,26,$i.25"; done
} >"$WORK/employees.csv"
IMPORT=(import --company 1 --type employees --key file-number --missing add --yes "$WORK/employees.csv")

start=$(now_ms)
K "${IMPORT[@]}" >/dev/null 2>&1 || fail "a first import"
import_ms=$(($(now_ms) - start + 50))
[ "$(employees "$DB")" = "$LINES" ] || fail "a first import: $(employees "$DB") employees"
cp "$DB" "$WORK/full.mdb"

echo "import, killed $ROUNDS times within ${import_ms} ms"
for ((round = 1; round <= ROUNDS; round++)); do
    cp "$WORK/base.mdb" "$DB"
    kill_within "$import_ms" "${IMPORT[@]}"
    intact "$DB" "import round $round"
    n=$(employees "$DB")
    if grep -q "Records added:" "$WORK/out"; then
        [ "$n" = "$LINES" ] || fail "import round $round: reported done, $n employees"
    else
        [ "$n" = 0 ] || [ "$n" = "$LINES" ] || fail "import round $round: half an import ($n employees)"
    fi
    K "${IMPORT[@]}" >"$WORK/out" 2>&1 || fail "import round $round: the next run: $(cat "$WORK/out")"
    [ "$(employees "$DB")" = "$LINES" ] && [ "$(twice "$DB")" = 0 ] || fail "import round $round: next run"
done

start=$(now_ms)
K repair >/dev/null 2>&1 || fail "a first repair"
repair_ms=$(($(now_ms) - start + 50))
echo "repair, killed $ROUNDS times within ${repair_ms} ms"
for ((round = 1; round <= ROUNDS; round++)); do
    kill_within "$repair_ms" repair
    [ -f "$DB" ] || fail "repair round $round: the database is gone"
    intact "$DB" "repair round $round"
    [ "$(employees "$DB")" = "$LINES" ] || fail "repair round $round: $(employees "$DB") employees"
    K repair >"$WORK/out" 2>&1 || fail "repair round $round: the next run: $(cat "$WORK/out")"
    [ ! -e "$DATA/_TEMP.MDB" ] || fail "repair round $round: _TEMP.MDB left"
done

# A report killed while it writes a new PDF: nothing cut or empty may stay
# under the file's name (at most a working file beside it), so the next run
# without --overwrite writes it. A data folder of its own, with vehicles.
(
    RDATA=$WORK/reportdata
    PDF=$WORK/reports/fleet.pdf
    R() { "$PROGRAM" --data-dir "$RDATA" --settings-dir "$WORK/settings" "$@"; }
    mkdir -p "$RDATA" "$WORK/reports"
    R company add --name "Crash Test Ltd" --prov ON --pay-periods 26 >/dev/null || fail "report: company add"
    R import --company 1 --type employees --key file-number --missing add --yes "$WORK/employees.csv" \
        >/dev/null 2>&1 || fail "report: employees"
    {
        echo "FILENUMBER,SERIALNUMBER,COST,DATEAVAILABLE,TOTALKMCUR,PERSONALKMCUR"
        for ((i = 1; i <= LINES; i++)); do echo "E$i,S$i,30000,2011-01-01,20000,5000"; done
    } >"$WORK/vehicles.csv"
    R import --company 1 --type vehicles --key serial --missing add --calc-days-cur --calc-days-plan --yes \
        "$WORK/vehicles.csv" >/dev/null 2>&1 || fail "report: vehicles"
    REPORT=(report --company 1 --report summary,list --year both --pdf "$PDF")
    start=$(now_ms)
    R "${REPORT[@]}" >/dev/null 2>&1 || fail "a first report"
    report_ms=$(($(now_ms) - start + 50))
    whole() { [ "$(tail -c 6 "$PDF" | tr -d '\n')" = "%%EOF" ]; }
    echo "report of a new file, killed $ROUNDS times within ${report_ms} ms"
    DATA=$RDATA
    for ((round = 1; round <= ROUNDS; round++)); do
        rm -f "$PDF"
        kill_within "$report_ms" "${REPORT[@]}"
        if [ -e "$PDF" ]; then
            whole || fail "report round $round: a cut file ($(stat -c %s "$PDF") bytes) under the name"
            rm -f "$PDF" # the killed run had finished: a next run would rightly refuse to replace it
        elif grep -q "written to" "$WORK/out"; then
            fail "report round $round: reported written, no file"
        fi
        R "${REPORT[@]}" >"$WORK/out" 2>&1 || fail "report round $round: the next run: $(cat "$WORK/out")"
        whole || fail "report round $round: the next run left no whole file"
    done
) || exit 1

rm -f "$DB"
cp "$WORK/full.mdb" "$LAST"
start=$(now_ms)
K roll-forward --bring-planning >/dev/null 2>&1 || fail "a first roll-forward"
roll_ms=$(($(now_ms) - start + 50))
echo "roll-forward, killed $ROUNDS times within ${roll_ms} ms"
for ((round = 1; round <= ROUNDS; round++)); do
    rm -f "$DB"
    kill_within "$roll_ms" roll-forward --bring-planning
    if [ -e "$DB" ]; then
        intact "$DB" "roll-forward round $round"
        [ "$(employees "$DB")" = "$LINES" ] || fail "roll-forward round $round: $(employees "$DB") employees"
    elif grep -q "brought forward" "$WORK/out"; then
        fail "roll-forward round $round: reported done, no file"
    fi
    K roll-forward --bring-planning --yes >"$WORK/out" 2>&1 ||
        fail "roll-forward round $round: the next run: $(cat "$WORK/out")"
    intact "$DB" "roll-forward round $round, next run"
    [ "$(employees "$DB")" = "$LINES" ] || fail "roll-forward round $round: next run"
    [ ! -e "$DB.tmp" ] && [ ! -e "$DB.tmp-journal" ] || fail "roll-forward round $round: working copy left"
done

echo "roll-forward beside a stale journal of its working copy"
rm -f "$DB"
# The working copy of an earlier run, of other contents than last year's file.
cp "$WORK/full.mdb" "$DB.tmp"
sql "$DB.tmp" "UPDATE Employee SET Name = 'Other ' || FileNumber; DELETE FROM Employee WHERE rowid % 3 = 0; VACUUM;"
# A writer killed in the middle of a large change leaves a hot journal.
(
    printf 'PRAGMA cache_size = 2;\nBEGIN;\nUPDATE Employee SET Name = hex(randomblob(300));\n'
    exec sleep 30
) 2>/dev/null | sqlite3 "$DB.tmp" >/dev/null 2>&1 &
writer=$!
for ((i = 0; i < 100; i++)); do
    [ -s "$DB.tmp-journal" ] && break
    sleep 0.05
done
sleep 0.3
kill -9 "$writer" 2>/dev/null # first, before its input ends
kill -9 $(jobs -p) 2>/dev/null
wait 2>/dev/null
[ -s "$DB.tmp-journal" ] || fail "stale journal: none was left to test with"
K roll-forward --bring-planning >"$WORK/out" 2>&1 || fail "stale journal: $(cat "$WORK/out")"
grep -q "2010 data has been brought forward." "$WORK/out" || fail "stale journal: no completion message"
intact "$DB" "stale journal"
[ "$(employees "$DB")" = "$LINES" ] || fail "stale journal: $(employees "$DB") employees"
[ "$(sql "$DB" "SELECT COUNT(*) FROM Employee WHERE Name LIKE 'Employee %'")" = "$LINES" ] ||
    fail "stale journal: pages of the old copy came back"
[ ! -e "$DB.tmp-journal" ] || fail "stale journal: still there"

# Two first starts of the year at once, and a third user who adds a company
# as soon as the year is there. RUN runs a command against the data, YEAR
# says whether this year's database exists, LATE counts the company added.
# Whichever order they come in, the company added stays, and each
# roll-forward brought last year forward, used the year the other made, or
# was refused: while another user held the year, or, finding it made
# before it began, as a replacement it was not told to make.
two_first_starts() { # WHAT ROUNDS RUN YEAR LATE RESET
    local what=$1 rounds=$2 run=$3 year=$4 late=$5 reset=$6 round i added first second out
    echo "two first starts of the year and a write between them $what, $rounds times"
    for ((round = 1; round <= rounds; round++)); do
        $reset
        $run roll-forward --bring-planning >"$WORK/first" 2>&1 &
        first=$!
        $run roll-forward --bring-planning >"$WORK/second" 2>&1 &
        second=$!
        added=""
        for ((i = 0; i < 500; i++)); do
            if $year && $run company add --name "Late $round" --prov ON >"$WORK/third" 2>&1; then
                added=yes
                break
            fi
            sleep 0.01
        done
        wait "$first"
        wait "$second"
        [ -n "$added" ] || fail "two first starts $what, round $round: no company added: $(cat "$WORK/third")"
        [ "$($late "Late $round")" = 1 ] || fail "two first starts $what, round $round: the company added meanwhile is gone"
        for out in first second; do
            grep -qE "brought forward|made meanwhile by another user|being accessed by another user|would be replaced" \
                "$WORK/$out" || fail "two first starts $what, round $round: $(cat "$WORK/$out")"
        done
    done
}
file_year() { [ -e "$DB" ]; }
file_late() { sql "$DB" "SELECT COUNT(*) FROM Company WHERE Name1 = '$1'"; }
file_reset() { rm -f "$DB"; cp "$WORK/base.mdb" "$LAST"; }
two_first_starts "on files" $((4 * ROUNDS)) K file_year file_late file_reset
intact "$DB" "two first starts"

echo "every kill left a sound file"

# On a PostgreSQL server (KILVARA_TEST_PG names one; skipped without it or
# without psql): a roll-forward killed at random moments leaves this year's
# schema whole or none, never an empty one, and no working schema; the next
# run brings last year's data forward. A database of its own, dropped at the end.
if [ -n "${KILVARA_TEST_PG:-}" ] && command -v psql >/dev/null; then
    (
        PGDB=klvcrash_$$
        PGURI=$(printf '%s' "$KILVARA_TEST_PG" | sed -E "s#^(postgres(ql)?://[^/?]*)(/[^?]*)?#\1/$PGDB#")
        trap 'kill -9 $(jobs -p) 2>/dev/null; psql "$KILVARA_TEST_PG" -qXc "DROP DATABASE IF EXISTS $PGDB WITH (FORCE)" >/dev/null 2>&1' EXIT
        psql "$KILVARA_TEST_PG" -qXc "CREATE DATABASE $PGDB TEMPLATE template0 ENCODING 'UTF8'" >/dev/null ||
            fail "server: cannot make a database"
        KS() { "$PROGRAM" --data-dir "$WORK/server" --settings-dir "$WORK/server-settings" --database "$PGURI" "$@"; }
        pg() { PGOPTIONS="-c client_min_messages=warning" psql "$PGURI" -qXAtc "$1"; }
        schemas() { pg "SELECT string_agg(nspname, ' ' ORDER BY nspname) FROM pg_namespace WHERE nspname LIKE 'klv2011%'"; }
        mkdir -p "$WORK/server"
        KS company add --name "Crash Test Ltd" --prov ON >/dev/null || fail "server: company add"
        KS "${IMPORT[@]}" >/dev/null 2>&1 || fail "server: a first import"
        pg "ALTER SCHEMA klv2011 RENAME TO klv2010" || fail "server: last year's schema"
        start=$(now_ms)
        KS roll-forward --bring-planning >/dev/null 2>&1 || fail "server: a first roll-forward"
        roll_ms=$(($(now_ms) - start + 50))
        echo "roll-forward on a server, killed $((2 * ROUNDS)) times within ${roll_ms} ms"
        for ((round = 1; round <= 2 * ROUNDS; round++)); do
            pg "DROP SCHEMA klv2011 CASCADE" || fail "server round $round: cannot start again"
            "$PROGRAM" --data-dir "$WORK/server" --settings-dir "$WORK/server-settings" --database "$PGURI" \
                roll-forward --bring-planning >"$WORK/out" 2>&1 &
            pid=$!
            sleep "$(moment "$roll_ms")"
            kill -9 "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            sleep 0.2 # the server ends the killed client's transaction
            left=$(schemas)
            if [ "$left" = klv2011 ]; then
                n=$(pg "SELECT COUNT(*) FROM klv2011.employee")
                [ "$n" = "$LINES" ] || fail "server round $round: $n employees in this year's schema"
                KS company list >"$WORK/out" 2>&1 && grep -q "Crash Test Ltd" "$WORK/out" ||
                    fail "server round $round: company list: $(cat "$WORK/out")"
            elif [ -n "$left" ]; then
                fail "server round $round: schemas left: $left"
            elif grep -q "brought forward" "$WORK/out"; then
                fail "server round $round: reported done, no schema"
            fi
            KS roll-forward --bring-planning --yes >"$WORK/out" 2>&1 ||
                fail "server round $round: the next run: $(cat "$WORK/out")"
            [ "$(schemas)" = klv2011 ] || fail "server round $round: next run: schemas $(schemas)"
            [ "$(pg "SELECT COUNT(*) FROM klv2011.employee")" = "$LINES" ] || fail "server round $round: next run"
        done
        echo "every kill on the server left this year's schema whole or none"

        server_year() { [ "$(schemas)" = klv2011 ]; }
        server_late() { pg "SELECT COUNT(*) FROM klv2011.company WHERE name1 = '$1'"; }
        server_reset() { pg "DROP SCHEMA IF EXISTS klv2011 CASCADE" || fail "server: cannot start again"; }
        two_first_starts "on the server" $((4 * ROUNDS)) KS server_year server_late server_reset
    ) || exit 1
fi
