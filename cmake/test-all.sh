#!/usr/bin/env bash
# Builds and tests every configuration: LP64, ILP32 (i386), ASan+UBSan, a
# short run of each fuzz target, and the WebAssembly page in a real browser.
# Every preset's tests run even when an earlier one had failures; the last
# line is the total over all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
passed=0 failed=0 skipped=0 status=0
for preset in default i386 asan fuzz; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" | tee "$log" || status=1
  # ctest's summary: "99% tests passed, 1 tests failed out of 72"
  read -r failed_here total_here < <(sed -nE 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$log" | tail -n 1) ||
    { failed_here=0 total_here=0; }
  skipped_here=$(grep -c '\*\*\*Skipped' "$log" || true)
  passed=$((passed + total_here - failed_here - skipped_here))
  failed=$((failed + failed_here))
  skipped=$((skipped + skipped_here))
done
echo "=== wasm ==="
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j "$jobs"
# check_page's summary: one "ok   " or "FAIL " line a check.
bash tests/web/check_page.sh build-wasm build/bin/png_same | tee "$log" || status=1
passed=$((passed + $(grep -c '^ok ' "$log" || true)))
failed=$((failed + $(grep -c '^FAIL ' "$log" || true)))
echo "=== all presets: $passed passed, $failed failed, $skipped skipped ==="
exit "$status"
