#!/bin/sh
# The Debian package as a sysop gets it: built by scripts/package, its contents listed, passed
# through lintian, unpacked into a scratch root and its door run there with --data (the settings,
# and a visit over a socketpair with the telnet socket unit's command line), and its systemd units
# checked by systemd-analyze verify against that root.
set -eu
src=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Two jobs: the rest of the suite runs beside this build.
deb=$(JOBS=2 "$src/scripts/package" "$build" | tail -n 1)
[ -f "$deb" ] || fail "no package built"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$scratch/contents"
for path in usr/games/moonpurse usr/share/games/moonpurse/WORDS1.LST usr/share/games/moonpurse/WORDS2.LST \
    usr/share/games/moonpurse/WORDS3.LST usr/share/games/moonpurse/licences/xterm.LICENSE \
    usr/share/games/moonpurse/licences/addon-webgl.LICENSE usr/share/doc/moonpurse/copyright \
    usr/share/doc/moonpurse/changelog.gz usr/share/doc/moonpurse/SYSOP.md usr/share/man/man6/moonpurse.6.gz \
    lib/systemd/system/moonpurse-web.service lib/systemd/system/moonpurse-telnet.socket \
    'lib/systemd/system/moonpurse-telnet@.service'; do
  grep -qx "$path" "$scratch/contents" || fail "the package lacks $path"
done
if grep -E '\.DAT$|\.INI$|\.LOG$' "$scratch/contents"; then fail "the package ships data files"; fi

lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 || { cat "$scratch/lintian"; fail "lintian reports errors"; }

root=$scratch/root
dpkg-deb -x "$deb" "$root"
door=$root/usr/games/moonpurse
readelf -d "$door" | grep -q NEEDED || fail "the packaged door is linked statically"
data=$scratch/data
mkdir "$data"
"$door" --data "$data" --settings | grep -qx 'starting_cash = 500' || fail "--settings in the scratch root"
python3 "$src/tests/tools/socket_visit.py" "$door" "$data" || fail "a visit with the socket unit's command line"
head -n 1 "$data/SCORES.DAT" | grep -q '^BOB' || fail "the visit saved no score"
grep -q 'from=line stdio name="BOB" new=yes' "$data/MOONPURSE.LOG" || fail "the visit was not logged"

# The units, against the scratch root (with the host's own units for the targets they name).
cp -rn /lib/systemd/system/. "$root/lib/systemd/system/" 2>/dev/null || true
units="/lib/systemd/system/moonpurse-web.service /lib/systemd/system/moonpurse-telnet.socket /lib/systemd/system/moonpurse-telnet@.service"
# shellcheck disable=SC2086
systemd-analyze verify --man=no --root="$root" $units || fail "systemd-analyze verify"
grep -q '^Accept=yes' "$root/lib/systemd/system/moonpurse-telnet.socket" || fail "the socket unit accepts no connections"
for unit in moonpurse-web.service 'moonpurse-telnet@.service'; do
  for key in DynamicUser=yes StateDirectory=moonpurse ProtectSystem=strict NoNewPrivileges=yes PrivateTmp=yes; do
    grep -qx "$key" "$root/lib/systemd/system/$unit" || fail "$unit lacks $key"
  done
done
# The check itself catches a unit whose door is not there.
sed 's|/usr/games/moonpurse|/usr/games/nosuchdoor|' "$root/lib/systemd/system/moonpurse-web.service" \
  >"$root/lib/systemd/system/moonpurse-broken.service"
if systemd-analyze verify --man=no --root="$root" /lib/systemd/system/moonpurse-broken.service 2>/dev/null; then
  fail "systemd-analyze verify passed a unit without its program"
fi
echo "the package builds, lints clean, installs and runs"
