#!/bin/sh
# The interpreter and the raster library in WebAssembly against the native
# build, in rounds interleaved on one CPU:
#  - the four loops of bench/vm_vs_lua.sh (bench/vm/*.qz), run by qzrun under
#    node and natively; ns per loop round from qzrun --stats, the best of the
#    rounds, and wasm / native. node runs them twice: as it starts (a long
#    VM_Execute call stays in its first, quick compile of the module, as a
#    page's would) and compiled whole by the optimising compiler before the
#    run (--no-liftoff --no-wasm-lazy-compilation);
#  - a frame of the game (QZ_BENCH_FRAMES, default 300, of its scripted
#    play): qzrun --stats natively against the page's fast mode in headless
#    Chromium, over all its frames and over the second half.
# Usage: bench/wasm_vs_native.sh [native build] [wasm build]  (default build/
# and build-wasm/, both built already: qzrun, and the wasm preset, which
# makes qzrun_node). QZ_BENCH_CPU (default 2) pins the runs, QZ_BENCH_ROUNDS
# (default 5) counts the rounds.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
native=${1:-$root/build}/bin/qzrun
wasm=${2:-$root/build-wasm}
cpu=${QZ_BENCH_CPU:-2}
rounds=${QZ_BENCH_ROUNDS:-5}
pin=""
command -v taskset >/dev/null && pin="taskset -c $cpu"
node="node --no-experimental-fetch"
tmp=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -rf "$tmp"' EXIT
server=""

ms() { sed -n "s/^$1 *\([0-9.]*\) ms.*/\1/p"; }
# Every line is "<side> <loop> <ns per round>"; the loops run 10^7 rounds.
for _ in $(seq "$rounds"); do
  for loop in int_sum float_mul_add branchy call_return; do
    program=$here/vm/$loop.qz
    t=$($pin "$native" --stats "$program" 2>&1 >/dev/null | ms time:)
    echo "native $loop $t" >>"$tmp/runs"
    t=$($pin $node "$wasm/bin/qzrun.js" --stats "$program" 2>&1 >/dev/null | ms time:)
    echo "node $loop $t" >>"$tmp/runs"
    t=$($pin $node --no-liftoff --no-wasm-lazy-compilation "$wasm/bin/qzrun.js" --stats "$program" 2>&1 >/dev/null | ms time:)
    echo "turbofan $loop $t" >>"$tmp/runs"
  done
done
printf '%-14s %10s %10s %8s %14s %8s\n' loop "native ns" "node ns" ratio "optimised ns" ratio
for loop in int_sum float_mul_add branchy call_return; do
  awk -v l="$loop" '$2 == l { k = $1; v = $3 * 1e6 / 1e7; if (!(k in best) || v < best[k]) best[k] = v }
    END { printf "%-14s %10.2f %10.2f %8.2f %14.2f %8.2f\n", l, best["native"], best["node"],
          best["node"] / best["native"], best["turbofan"], best["turbofan"] / best["native"] }' "$tmp/runs"
done

# The game's frame: the page in headless Chromium, on real time. The page
# reports its frame times by asking the server for report?<timing>, which
# the server's log keeps; Chromium is stopped once the report is in.
python3 -m http.server 0 --bind 127.0.0.1 --directory "$wasm/web" >"$tmp/server.log" 2>&1 &
server=$!
sleep 1
port=$(sed -n 's/.*127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$tmp/server.log")
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
frames=${QZ_BENCH_FRAMES:-300}
game="--frames $frames --input $root/examples/game.input $root/examples/game.qz"
for round in $(seq "$rounds"); do
  t=$($pin "$native" --stats $game 2>&1 >/dev/null | sed -n "s/^frames: *$frames, \([0-9.]*\) ms each.*/\1/p")
  echo "native $t" >>"$tmp/frames"
  $pin chromium --headless=new $sandbox --disable-gpu --disable-background-networking --disable-component-update \
    --disable-sync --no-first-run --user-data-dir="$tmp/profile" \
    "http://127.0.0.1:$port/index.html?program=examples/game.qz&input=examples/game.input&frames=$frames&fast=1&report=1" \
    >/dev/null 2>&1 &
  browser=$!
  for _ in $(seq 600); do
    [ "$(grep -c 'GET /report' "$tmp/server.log")" -ge "$round" ] && break
    sleep 0.1
  done
  kill $browser 2>/dev/null || true
  wait $browser 2>/dev/null || true
done
grep -o 'GET /report?[^ ]*' "$tmp/server.log" | sed 's/%20/ /g' |
  sed -n 's/.*mean_ms \([0-9.]*\) late_ms \([0-9.]*\).*/page \1 \2/p' >>"$tmp/frames"
awk -v f="$frames" '$1 == "native" && (!n || $2 < n) { n = $2 } $1 == "page" && (!p || $2 < p) { p = $2 }
  $1 == "page" && (!l || $3 < l) { l = $3 }
  END { printf "game frame (%d frames): native %.4f ms; page %.4f ms (%.2f x), its second half %.4f ms (%.2f x)\n",
        f, n, p, p / n, l, l / n }' "$tmp/frames"
