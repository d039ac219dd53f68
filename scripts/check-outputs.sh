#!/usr/bin/env bash
# The program's outputs, held byte for byte. Runs the README's "A first tour"
# (same commands, same order) in a throwaway folder, then exports every table
# and draws every report of the registry (src/reportmodel/registry.h): each
# company report and each one-page document, for the current and the
# planning year, and the company reports and the detail pages once with
# --year both. What each command printed (its exit status, its output and
# error streams), the export files and the text of every PDF (pdftotext
# -layout) are compared with the files of tests/data/outputs/.
#
# Usage: scripts/check-outputs.sh PATH/TO/kilvara-auto [--database URI] [--update]
#   --database URI  the data on that PostgreSQL server, in a database of the
#                   run's own made there and dropped at the end (the user
#                   needs the right to create databases). Without it and
#                   with KILVARA_TEST_ENGINE=postgresql, the server
#                   KILVARA_TEST_PG names; skipped (77) when it names none.
#   --update        write the expected files instead of comparing: after an
#                   intended change, look at `git diff tests/data/outputs`.
# The same expected files hold for both engines.
set -euo pipefail

usage() { echo "usage: $0 PATH/TO/kilvara-auto [--database URI] [--update]" >&2; exit 2; }
[ $# -ge 1 ] || usage
PROGRAM=$(realpath "$1")
shift
SERVER=""
UPDATE=0
while [ $# -gt 0 ]; do
    case "$1" in
    --database) [ $# -ge 2 ] || usage; SERVER=$2; shift 2 ;;
    --update) UPDATE=1; shift ;;
    *) usage ;;
    esac
done
if [ -z "$SERVER" ] && [ "${KILVARA_TEST_ENGINE:-}" = postgresql ]; then
    SERVER=${KILVARA_TEST_PG:-}
    [ -n "$SERVER" ] || { echo "KILVARA_TEST_PG names no PostgreSQL server: skipped"; exit 77; }
fi
[ -x "$PROGRAM" ] || { echo "not a program: $PROGRAM" >&2; exit 2; }
command -v pdftotext >/dev/null || { echo "pdftotext not found (poppler-utils)" >&2; exit 1; }

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
EXPECTED=$ROOT/tests/data/outputs

# The same figures and texts whatever the machine: numbers are read and
# written in the user's locale, and no setting or data folder of the user's
# may leak in.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
unset KILVARA_DATA_DIR KILVARA_SETTINGS_DIR LANGUAGE

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kilvara-outputs.XXXXXX")
OUT=$WORK/out
mkdir -p "$OUT"
PGDB=""
cleanup() {
    if [ -n "$PGDB" ]; then
        psql "$SERVER" -qXc "DROP DATABASE IF EXISTS $PGDB WITH (FORCE)" >/dev/null 2>&1 || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

GLOBAL=(--data-dir "$WORK/data" --settings-dir "$WORK/settings")
if [ -n "$SERVER" ]; then
    command -v psql >/dev/null || { echo "psql not found" >&2; exit 1; }
    # A database of this run's own, as the server tests make one each, so
    # that two runs on one server never meet.
    PGDB=klvoutputs_$$_$RANDOM
    psql "$SERVER" -qXc "CREATE DATABASE $PGDB TEMPLATE template0 ENCODING 'UTF8'" >/dev/null
    DATABASE=$(printf '%s' "$SERVER" | sed -E "s#^(postgres(ql)?://[^/?]*)(/[^?]*)?#\1/$PGDB#")
    GLOBAL+=(--database "$DATABASE")
fi

# What may rightly change from one run to the next:
# - the date and time a report was drawn, in its page footer ("Printed on
#   14-Dec-26 at 22:02", "Imprimé 14-déc-26 à 22:02"): replaced by a
#   placeholder, and every run of spaces on that line by two, since the
#   date's width varies (a French month's abbreviation is not always three
#   letters long) and pdftotext spaces the rest of the line after it;
# - the run's folder, and the URI and name of the server database, should a
#   message name them.
# The PDFs' creation dates are not in their text.
literal() { printf '%s' "$1" | sed -E 's/[][\.*^$?+(){}|#/]/\\&/g'; }
SUBSTITUTE=(
    -e 's/Printed on [0-9]{1,2}-[A-Za-z]{3}-[0-9]{2} at [0-9]{2}:[0-9]{2}/Printed on <date> at <time>/g'
    -e 's/Imprimé [0-9]{1,2}-[^ ]+-[0-9]{2} à [0-9]{2}:[0-9]{2}/Imprimé <date> à <time>/g'
    -e '/(Printed on|Imprimé) <date>/s/ {2,}/  /g'
    -e "s#$(literal "$WORK")#<work>#g"
)
[ -z "$PGDB" ] || SUBSTITUTE+=(-e "s#$(literal "$DATABASE")#<database>#g" -e "s#$PGDB#<database>#g")
normalise() { sed -E "${SUBSTITUTE[@]}"; }

# run NAME ARGS...: runs the command in the run's folder (so that files are
# named as given) and keeps its transcript as NAME.txt.
run() {
    local name=$1 status=0 arg
    shift
    (cd "$WORK" && "$PROGRAM" "${GLOBAL[@]}" "$@" >"$WORK/stdout" 2>"$WORK/stderr") || status=$?
    {
        printf '$ kilvara-auto'
        for arg in "$@"; do
            case "$arg" in
            *[!A-Za-z0-9_./:=,@+-]* | "") printf ' "%s"' "$arg" ;;
            *) printf ' %s' "$arg" ;;
            esac
        done
        printf '\nexit status %d\n--- output\n' "$status"
        cat "$WORK/stdout"
        printf -- '--- errors\n'
        cat "$WORK/stderr"
    } | normalise >"$OUT/$name.txt"
}

# keep_pdf NAME: the text of the PDF NAME.pdf, kept as NAME.pdf.txt.
keep_pdf() {
    if [ -f "$WORK/$1.pdf" ]; then
        pdftotext -layout "$WORK/$1.pdf" - | normalise >"$OUT/$1.pdf.txt"
    fi
}

# The tour, as the README runs it, with the example files beside the data.
cp -r "$ROOT/examples" "$WORK/examples"
CO="Kilvara Demo Ltd"
run tour-1-company-add company add --name "$CO" --prov ON --pay-periods 26 --dealership --average-cost-cur 30000
run tour-2-import-employees-preview import --company "$CO" --type employees --key file-number --missing add examples/employees.csv
run tour-3-import-employees import --company "$CO" --type employees --key file-number --missing add --yes examples/employees.csv
run tour-4-import-vehicles import --company "$CO" --type vehicles --key serial --missing add \
    --calc-days-cur --calc-days-plan --calc-taxes --yes examples/vehicles.csv
run tour-5-calc calc --cost 22500 --prov QC --available 2011-01-01 --total-km 30000 --personal-km 10000 --optional
run tour-6-export export --company "$CO" --out payroll.csv --tables summary,payperiod,gst,qst --year both
# The export file as written: Windows-1252, CR LF (see .gitattributes).
cp "$WORK/payroll.csv" "$OUT/tour-6-export.csv"

# Every exported table, both years.
run export-all export --company "$CO" --out all.csv --tables summary,list,payperiod,gst,qst,employees,vehicles --year both
cp "$WORK/all.csv" "$OUT/export-all.csv"

# Every printed report, each year. The tour's company is English and two of
# its employees (Tremblay, Gagnon) French: the company reports show the
# English texts, the one-page documents both languages.
# The one-page documents ask whether to draw every vehicle: --yes.
for report in summary list payperiod gst qst detail election dataentry mileage; do
    yes=()
    case "$report" in detail | election | dataentry | mileage) yes=(--yes) ;; esac
    for year in cur plan; do
        run "report-$report-$year" report --company "$CO" --report "$report" --year "$year" "${yes[@]}" --pdf "report-$report-$year.pdf"
        keep_pdf "report-$report-$year"
    done
done
run report-company-both report --company "$CO" --report summary,list,payperiod,gst,qst --year both --pdf report-company-both.pdf
keep_pdf report-company-both
run report-detail-both report --company "$CO" --report detail --year both --yes --pdf report-detail-both.pdf
keep_pdf report-detail-both

if [ "$UPDATE" = 1 ]; then
    mkdir -p "$EXPECTED"
    find "$EXPECTED" -maxdepth 1 -type f ! -name README.md ! -name .gitattributes -delete
    cp "$OUT"/* "$EXPECTED"/
    echo "$(find "$OUT" -type f | wc -l) expected files written to $EXPECTED"
    exit 0
fi

# The comparison: every expected file, and no output without one.
failed=0
for f in "$EXPECTED"/*; do
    name=$(basename "$f")
    case "$name" in README.md | .gitattributes) continue ;; esac
    if [ ! -f "$OUT/$name" ]; then
        echo "MISSING: $name (expected, not written by this run)"
        failed=1
    elif ! cmp -s "$f" "$OUT/$name"; then
        echo "DIFFERS: $name"
        diff -u --label "expected/$name" --label "this run/$name" "$f" "$OUT/$name" | head -n 40 || true
        failed=1
    fi
done
for f in "$OUT"/*; do
    name=$(basename "$f")
    [ -f "$EXPECTED/$name" ] || { echo "NEW: $name (no expected file)"; failed=1; }
done
if [ "$failed" = 1 ]; then
    echo "The outputs differ from tests/data/outputs (after an intended change: $0 PROGRAM --update)."
    exit 1
fi
echo "$(find "$OUT" -type f | wc -l) outputs as expected${SERVER:+ (on the server)}"
