#!/usr/bin/env bash
# The package as a new player meets it on a fresh Debian 12, run through
#   ../shared/tools/fresh-machine tests/package/fresh_machine_check.sh
# Builds the package with ./scripts/package, then purges everything the build
# installed, so that apt has the game's dependencies to pull. Installs the
# package with apt-get, plays it as an ordinary user (whose PATH holds
# /usr/games) from the PATH under xvfb-run, as a menu would start it; removes
# it and checks that nothing of it is left. Needs root; says what it does
# with the time of each step.
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive
step() { echo "=== [$(date +%T), ${SECONDS} s] $*"; }
packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
# Every file of the system but the volatile ones and the project's clone.
files() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/tmp \
    -o -path /home -o -path /root -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg \
    -o -path /var/log \) -prune -o -print | sort
}

step "the machine has $(packages | wc -l) packages"
packages >/tmp/packages-fresh
step "./scripts/package"
deb=$(./scripts/package | tail -1)
echo "$deb"

step "purging what the build installed"
comm -13 /tmp/packages-fresh <(packages) >/tmp/packages-built
apt-get purge -y -qq $(cat /tmp/packages-built) >/dev/null
apt-get autoremove --purge -y -qq >/dev/null
echo "purged $(wc -l </tmp/packages-built) packages; $(packages | wc -l) left"

step "apt-get install ./$(basename "$deb")"
files >/tmp/files-before
apt-get install -y "$deb" | sed -n '/NEW packages/,/upgraded/p'
echo "Depends: $(dpkg-query -W -f='${Depends}' rolvo)"
dpkg -L rolvo >/tmp/rolvo-files

step "the tools that play it: xvfb, xauth, xdotool, python3-xlib"
apt-get install -y -qq --no-install-recommends xvfb xauth xdotool python3-xlib >/dev/null
id player >/dev/null 2>&1 || useradd -m player
step "rolvo on the PATH of a login shell, from /, under xvfb-run"
runuser -l player -c "echo \"PATH=\$PATH\"; command -v rolvo; \
  PYTHONPATH=$PWD/tests xvfb-run -a python3 $PWD/tests/install/menu_start_test.py --on-this-display rolvo"

step "apt-get remove rolvo"
files >/tmp/files-installed
apt-get remove -y -qq rolvo >/dev/null
files >/tmp/files-after
left=$(while read -r path; do if [ -f "$path" ] || [ -L "$path" ]; then echo "$path"; fi; done </tmp/rolvo-files)
named=$(grep -i rolvo /tmp/files-after || true)
status=$(dpkg-query -W -f='${db:Status-Abbrev}' rolvo 2>/dev/null || true)
echo "removed $(comm -23 /tmp/files-installed /tmp/files-after | wc -l) paths; dpkg status of rolvo: '${status:-unknown}'"
echo "new since before the install, owned by the tools and their caches: $(comm -13 /tmp/files-before /tmp/files-after | wc -l) paths"
if [ -n "$left$named" ] || [ "${status%% *}" = "ii" ]; then
  echo "FAIL: left behind: $left $named"
  exit 1
fi
step "nothing of rolvo is left; fresh-machine check passed"
