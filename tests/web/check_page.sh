#!/usr/bin/env bash
# qzrun's web page in a real browser: serves <wasm build>/web/ on 127.0.0.1,
# plays programs in headless Chromium (the page's fast mode runs the frames
# one after the other, then shows the canvas as a data URL) and compares the
# canvas with the checked-in frames pixel for pixel; sends the page mouse,
# wheel and key events (input_page.html) and checks what the program reads;
# keeps a screenshot of the page as <wasm build>/web-test/page.png.
# Usage: tests/web/check_page.sh <wasm build> <png_same>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
png_same=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
out=$build/web-test
rm -rf "$out" && mkdir -p "$out"

cp -r "$build/web" "$out/site"
cp "$root/tests/web/input_page.html" "$out/site/"
python3 -m http.server 0 --bind 127.0.0.1 --directory "$out/site" >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/.*127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$out/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "check_page: the server did not start"; cat "$out/server.log"; exit 1; }

# Chromium's sandbox cannot start as root.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
browse() {
  timeout 120 chromium --headless=new "${sandbox[@]}" --disable-gpu --disable-background-networking \
    --disable-component-update --disable-sync --no-first-run --user-data-dir="$out/profile" \
    --virtual-time-budget=30000 "$@" 2>>"$out/chromium.log"
}

failed=0
# check name query expected.png
check() {
  local name=$1 query=$2 expected=$3
  browse --dump-dom "http://127.0.0.1:$port/index.html?$query&fast=1" >"$out/$name.html"
  local status errors
  status=$(sed -n 's/.*id="status">\([^<]*\)<.*/\1/p' "$out/$name.html")
  errors=$(tr '\n' ' ' <"$out/$name.html" | sed -n 's/.*id="errors">\([^<]*\)<\/pre>.*/\1/p')
  grep -o 'data:image/png;base64,[A-Za-z0-9+/=]*' "$out/$name.html" | head -1 | cut -d, -f2 | base64 -d >"$out/$name.png" || true
  if [[ "$status" != ended* ]] || [ -n "$errors" ]; then
    echo "FAIL $name: status '$status', errors '$errors'"
    failed=1
  elif ! "$png_same" "$expected" "$out/$name.png"; then
    echo "FAIL $name: the canvas differs from $expected"
    failed=1
  else
    echo "ok   $name: $status, the canvas is $(basename "$expected") pixel for pixel"
  fi
}

frames=$root/tests/qzrun/frames
check game "program=examples/game.qz&input=examples/game.input&frames=300" "$frames/game.png"
check starfield "program=examples/starfield.qz&input=examples/starfield.input&frames=240" "$frames/starfield.png"
check drawing "program=tests/qzrun/programs/drawing.qz" "$frames/drawing.png"

# An error is shown on the page in qzrun's words, and nothing runs.
browse --dump-dom "http://127.0.0.1:$port/index.html?program=examples/none.qz&fast=1" >"$out/missing.html"
shown=$(tr '\n' ' ' <"$out/missing.html" | sed -n 's/.*id="errors">\([^<]*\)<\/pre>.*/\1/p')
if [[ "$shown" == "qzrun: cannot read 'examples/none.qz': No such file or directory"* ]] &&
   grep -q 'id="status">not started<' "$out/missing.html"; then
  echo "ok   missing: the page shows qzrun's error"
else
  echo "FAIL missing: the page shows '$shown'"
  failed=1
fi

# The same lines as qzrun prints for tests/qzrun/programs/input.input.
browse --dump-dom "http://127.0.0.1:$port/input_page.html" >"$out/input.html"
printed=$(tr '\n' '|' <"$out/input.html" | sed -n 's/.*id="output">\([^<]*\)<\/pre>.*/\1/p')
expected="0 10 20 0 0 0 0|1 63 0 0 0 0 0|2 30 30 5 120 0 0|3 30 30 5 120 3 1|4 30 30 0 120 12 17|"
if [ "$printed" = "$expected" ] && grep -q 'id="status">ended 0<' "$out/input.html"; then
  echo "ok   input: the page's mouse, wheel and keys read as the input script's"
else
  echo "FAIL input: printed '$printed', expected '$expected'"
  failed=1
fi

# qzrun itself under node, which has no threads: the default watchdog reads
# the clock between VM_Execute calls and stops a runaway loop.
if [ -f "$build/bin/qzrun.js" ]; then
  said=$(timeout 60 node --no-experimental-fetch "$build/bin/qzrun.js" --timeout 1 \
    "$root/tests/qzrun/programs/runaway.qz" 2>&1 >/dev/null) && ran=0 || ran=$?
  if [ "$ran" -eq 1 ] && [[ "$said" == *"runaway.qz:2: stopped at INC after 1 s (--timeout 1)" ]]; then
    echo "ok   node timeout: qzrun under node stops a runaway loop"
  else
    echo "FAIL node timeout: exit $ran, '$said'"
    failed=1
  fi
fi

# What a player sees: the game at frame 300, scaled up on the page.
browse --window-size=1024,768 --screenshot="$out/page.png" \
  "http://127.0.0.1:$port/index.html?program=examples/game.qz&input=examples/game.input&frames=300&fast=1" >/dev/null
[ -s "$out/page.png" ] || { echo "FAIL screenshot: $out/page.png not written"; failed=1; }
[ "$failed" -eq 0 ] && echo "check_page: all frames match; screenshot in $out/page.png"
exit "$failed"
