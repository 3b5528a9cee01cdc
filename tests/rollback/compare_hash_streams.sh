#!/usr/bin/env bash
# Runs the hash stream natively and in WebAssembly under node: the two must
# be the same, line for line. On a difference, shows the first lines apart.
set -euo pipefail
native=$1
wasm=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$native" >"$dir/native"
node "$wasm" >"$dir/wasm"
if ! cmp -s "$dir/native" "$dir/wasm"; then
  echo "The streams differ (< native, > WebAssembly; the lines as hash_stream.cpp says):"
  diff "$dir/native" "$dir/wasm" | head -n 6 || true
  exit 1
fi
echo "The streams are the same: $(wc -l <"$dir/native") lines alike natively and in WebAssembly"
