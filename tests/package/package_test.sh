#!/usr/bin/env bash
# The Debian package, as a payroll office gets it. Builds the package from the
# build folder with CPack, checks it (lintian, the menu entry, the AppStream
# metadata, the manual page), then installs it into this machine, runs the
# installed /usr/bin/kilvara-auto (--version, a calc, a small company made with
# its own commands and a PDF report of it, all on the installed data files)
# and purges it again, checking that nothing of it is left under /usr. The
# report lists employees whose names are written in Chinese, Korean,
# Vietnamese, Inuktitut syllabics and Greek: the PDF's text must give each
# name as stored, whatever fonts the machine has.
#
# Usage: tests/package/package_test.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) without dpkg or CPack, when not root (after the package
# is built and checked) and when a checker is missing or kilvara-auto is
# already installed on the machine. The package never stays installed: the
# exit trap purges it whatever step failed.
set -u

BUILD=${1:?usage: package_test.sh BUILD_DIR SOURCE_DIR}
SOURCE=${2:?usage: package_test.sh BUILD_DIR SOURCE_DIR}
PACKAGE=kilvara-auto

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
for tool in dpkg dpkg-deb dpkg-shlibdeps cpack; do
    command -v $tool >/dev/null || skip "$tool not found (dpkg and dpkg-dev are needed to build the package)"
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kilvara-package.XXXXXX")
chmod 755 "$WORK" # apt reads the package file as its own user
INSTALLED_HERE=0
installed() { # any state but "not installed" (a removed package's files may remain)
    local state
    state=$(dpkg-query -W -f='${db:Status-Abbrev}' $PACKAGE 2>/dev/null) && [ "${state:1:1}" != n ]
}
cleanup() {
    if [ "$INSTALLED_HERE" = 1 ] && installed; then
        echo "Purging $PACKAGE (left installed by a failed step)"
        purge >/dev/null 2>&1 || dpkg --purge $PACKAGE >/dev/null 2>&1
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

unchecked=()

# Build. The file is named by Debian's rule: package_version_architecture.deb.
cpack -G DEB -B "$WORK/out" --config "$BUILD/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 \
    || { cat "$WORK/cpack.log"; fail "cpack -G DEB"; }
debs=("$WORK"/out/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
DEB=${debs[0]}
VERSION=$(dpkg-deb -f "$DEB" Version)
ARCH=$(dpkg --print-architecture)
[ "$(basename "$DEB")" = "${PACKAGE}_${VERSION}_${ARCH}.deb" ] || fail "package file named $(basename "$DEB")"
echo "Built $(basename "$DEB")"
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6sql6-sqlite' || fail "Depends lacks libqt6sql6-sqlite"
dpkg-deb -f "$DEB" Depends | grep -q 'fonts-liberation' || fail "Depends lacks the Liberation fonts"
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6core6' || fail "Depends lacks the libraries the scan finds"
dpkg-deb -f "$DEB" Recommends | grep -q 'libqt6sql6-psql' || fail "Recommends lacks libqt6sql6-psql"
for fonts in fonts-noto-core fonts-noto-cjk; do
    dpkg-deb -f "$DEB" Recommends | grep -q "$fonts" || fail "Recommends lacks $fonts"
done

# Check what it holds.
TREE=$WORK/tree
dpkg-deb -x "$DEB" "$TREE"
for f in usr/bin/kilvara-auto usr/share/man/man1/kilvara-auto.1.gz usr/share/doc/kilvara-auto/copyright \
         usr/share/icons/hicolor/48x48/apps/kilvara-auto.png usr/share/icons/hicolor/scalable/apps/kilvara-auto.svg; do
    [ -f "$TREE/$f" ] || fail "the package lacks /$f"
done
desktop=("$TREE"/usr/share/applications/*.desktop)
metainfo=("$TREE"/usr/share/metainfo/*.metainfo.xml)
[ -f "${desktop[0]}" ] && [ -f "${metainfo[0]}" ] || fail "the package lacks its menu entry or metadata"
grep -qx 'Categories=Office;Finance;' "${desktop[0]}" || fail "the menu entry is not under Office;Finance;"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate"
else
    unchecked+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate"
else
    unchecked+=(appstreamcli)
fi
if command -v man >/dev/null; then
    # The warnings lintian reports for a manual page, made errors here.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
               "$TREE/usr/share/man/man1/kilvara-auto.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page: $warnings"
fi
if command -v lintian >/dev/null; then
    lintian --fail-on error --tag-display-limit 0 "$DEB" || fail "lintian reports errors"
else
    unchecked+=(lintian)
fi

[ "$(id -u)" = 0 ] || skip "the package is built and checked; installing it needs root"
! installed || skip "$PACKAGE is installed on this machine already; the test would remove it"

# What exists of it under /usr before: the same must exist after the purge.
before_names=$(find /usr -path '*kilvara*' 2>/dev/null | sort)
new_dirs=()
while read -r path; do
    path=${path#.}
    [ -n "$path" ] && [ "$path" != / ] && [ ! -e "$path" ] && new_dirs+=("$path")
done < <(dpkg-deb --fsys-tarfile "$DEB" | tar -t | grep '/$')
files=()
while read -r path; do files+=("${path#.}"); done < <(dpkg-deb --fsys-tarfile "$DEB" | tar -t | grep -v '/$')

APT=(apt-get -y -q -o DPkg::Lock::Timeout=300)
purge() { "${APT[@]}" purge $PACKAGE; }
export DEBIAN_FRONTEND=noninteractive
INSTALLED_HERE=1
"${APT[@]}" install --no-install-recommends "$DEB" >"$WORK/apt.log" 2>&1 \
    || { cat "$WORK/apt.log"; fail "apt-get install $DEB"; }
installed || fail "$PACKAGE is not installed after apt-get install"
echo "Installed $PACKAGE $VERSION"

# The installed program, in a home of its own.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_CACHE_HOME=$WORK/home/.cache
unset KILVARA_DATA_DIR KILVARA_SETTINGS_DIR DISPLAY WAYLAND_DISPLAY
DATA=$WORK/data
K() { /usr/bin/kilvara-auto --data-dir "$DATA" --settings-dir "$WORK/settings" "$@"; }

# Hardened as Debian builds its packages, with no search path of its own and
# no compiler notes.
if command -v hardening-check >/dev/null; then
    # Control-flow marking needs start files built for it, which Debian 12's
    # are not: its own programs lack it too, so it is not asked.
    hardening-check --nocfprotection /usr/bin/kilvara-auto || fail "hardening-check /usr/bin/kilvara-auto"
else
    unchecked+=(hardening-check)
fi
! readelf -d /usr/bin/kilvara-auto | grep -Eq '\((RPATH|RUNPATH)\)' \
    || fail "the program carries a search path: $(readelf -d /usr/bin/kilvara-auto | grep -E 'R(UN)?PATH')"
! readelf -S -W /usr/bin/kilvara-auto | grep -q ' \.comment ' || fail "the program keeps its .comment section"

[ "$(K --version)" = "$VERSION" ] || fail "kilvara-auto --version prints $(K --version), the package is $VERSION"
calc=(calc --year 2011 --cost 22500 --prov QC --available 2011-01-01 --total-km 30000 --personal-km 10000 --optional)
out=$(K "${calc[@]}") || fail "calc: $out"
grep -Eq '^Taxable benefit +4,613$' <<<"$out" || fail "calc: $out"
grep -Eq '^QST included +324$' <<<"$out" || fail "calc, the Quebec tax from the province tables: $out"
# The province tables come from /usr/share even where the source folder,
# whose path the build also knows, is hidden.
if unshare --mount true 2>/dev/null; then
    hidden=$(unshare --mount bash -c 'mount -t tmpfs none "$1/data" && shift && exec "$@"' \
             _ "$SOURCE" /usr/bin/kilvara-auto --data-dir "$WORK/data-hidden" --settings-dir "$WORK/settings" \
             "${calc[@]}") || fail "calc with the source folder hidden: $hidden"
    [ "$hidden" = "$out" ] || fail "calc with the source folder hidden: $hidden"
fi

company="Kilvara Package Test Ltd"
K company add --name "$company" --prov ON --pay-periods 26 --average-cost-cur 30000 || fail "company add"
for shipped in /usr/share/kilvara-auto/data/*.ini; do
    cmp -s "$shipped" "$DATA/$(basename "$shipped")" || fail "the data folder lacks the installed $(basename "$shipped")"
done
K import --company "$company" --type employees --key file-number --missing add --yes \
    "$SOURCE/examples/employees.csv" || fail "import employees"
K import --company "$company" --type vehicles --key serial --missing add --calc-days-cur --calc-days-plan \
    --calc-taxes --yes "$SOURCE/examples/vehicles.csv" || fail "import vehicles"
names=("王, 小明" "김, 민준" "Nguyễn, Thị Ánh" "ᐊᓂᕐᓂᖅ, ᓯᐊᓚ" "Παπαδόπουλος, Ελένη")
{
    echo "FILENUMBER,NAME,PROV,SALESPERSON,PAYPERIODS,PAYPERIODSTODATECUR,TBINCLUDEDCUR,TBINCLUDEDQCUR,USEOPTIONALCALC,DEPARTMENT,LANGUAGE"
    for i in "${!names[@]}"; do echo "S-$i,\"${names[$i]}\",BC,No,26,0,0,0,No,OPS,E"; done
} >"$WORK/scripts-employees.csv"
{
    echo "FILENUMBER,NAME,SERIALNUMBER,DESCRIPTION,DATEAVAILABLE,DATERETURNED,LEASED,COSTTYPE,COST,TOTALKMCUR,PERSONALKMCUR,SBCREIMBCUR,OPCOSTREIMBCUR,TOTALKMPLAN,PERSONALKMPLAN"
    for i in "${!names[@]}"; do echo "S-$i,\"${names[$i]}\",SCRIPT-$i,,2011-01-01,,No,C,\"25,000\",20000,5000,0,0,20000,5000"; done
} >"$WORK/scripts-vehicles.csv"
K import --company "$company" --type employees --key file-number --missing add --yes "$WORK/scripts-employees.csv" \
    || fail "import the employees named in other scripts"
K import --company "$company" --type vehicles --key serial --missing add --calc-days-cur --calc-days-plan \
    --calc-taxes --yes "$WORK/scripts-vehicles.csv" || fail "import their vehicles"
K report --company "$company" --report summary,gst --year cur --pdf "$WORK/summary.pdf" 2>"$WORK/report.err" \
    || { cat "$WORK/report.err"; fail "report --pdf"; }
[ "$(head -c 5 "$WORK/summary.pdf")" = "%PDF-" ] || fail "report wrote no PDF"
# With the fonts the package recommends, every name is drawn; without them
# the run names what it could not draw.
noto=1
for fonts in fonts-noto-core fonts-noto-cjk; do
    dpkg-query -W -f='${Status}' $fonts 2>/dev/null | grep -q 'install ok installed' || noto=0
done
if [ $noto = 0 ]; then
    unchecked+=("drawing with fonts-noto-core and fonts-noto-cjk (not installed)")
elif grep -q "no installed font" "$WORK/report.err"; then
    fail "the report could not draw names with the recommended fonts: $(cat "$WORK/report.err")"
fi
if command -v pdftotext >/dev/null; then
    text=$(pdftotext "$WORK/summary.pdf" -) || fail "pdftotext"
    grep -q "$company" <<<"$text" && grep -q "Tremblay, Marie" <<<"$text" || fail "the report: $text"
    for name in "${names[@]}"; do
        grep -qxF "$name" <<<"$text" || fail "the report's text lacks \"$name\": $text"
    done
fi

# Purge, and check that nothing of it is left.
purge >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log"; fail "apt-get purge $PACKAGE"; }
! installed || fail "$PACKAGE is still installed after the purge"
INSTALLED_HERE=0
for path in "${files[@]}" "${new_dirs[@]}"; do
    [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is left after the purge"
done
after_names=$(find /usr -path '*kilvara*' 2>/dev/null | sort)
[ "$before_names" = "$after_names" ] || fail "left under /usr: $(comm -13 <(echo "$before_names") <(echo "$after_names"))"
echo "Purged $PACKAGE: nothing of it is left under /usr"

((${#unchecked[@]} == 0)) || skip "installed, run and purged; not checked (missing): ${unchecked[*]}"
echo "PASSED"
