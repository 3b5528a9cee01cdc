#!/usr/bin/env bash
# Lighthouse's figures for the page, on a phone and on a desktop: its
# Performance, Accessibility and Best Practices, and whether Chromium would
# install it. No pass or fail: the goal is 90 or more in each, and the
# findings of any audit below that are listed under its figure.
#
#   bench/lighthouse.sh [BUILD_DIR]   (default: build, the plain build with its web/data)
#
# npm's lighthouse, at the version pinned here, goes once into
# BUILD_DIR/lighthouse (this alone reaches the npm registry); it drives
# Debian's Chromium, headless, on the page a rolvo-server of the
# benchmark's own serves on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# The last release that runs on Node.js 18 and 20; 13 wants 22.
version=12.8.2
tools="$build/lighthouse"
for file in "$build/web/data/index.html" "$build/server/rolvo-server"; do
  [ -e "$file" ] || { echo "bench/lighthouse.sh: no $file: build $build first" >&2; exit 1; }
done
command -v npm >/dev/null || { echo "bench/lighthouse.sh: needs npm (Node.js 18.16 or later)" >&2; exit 1; }
installed=$(node -p "require('./$tools/node_modules/lighthouse/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$version" ]; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund --loglevel=error "lighthouse@$version" >&2
fi
# Debian's python3-websocket belongs to /usr/bin/python3, which may not be first on PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
PYTHONPATH="$PWD/tests" exec "$python" bench/lighthouse.py "$build/web/data" "$build/server/rolvo-server" \
  "$tools/node_modules/.bin/lighthouse" "$tools"
