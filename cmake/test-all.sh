#!/usr/bin/env bash
# Builds and tests every configuration: LP64, ILP32 (i386), ASan+UBSan, and a
# short run of each fuzz target. Every preset's tests run even when an
# earlier one had failures; the last line is the total over all of them.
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
echo "=== all presets: $passed passed, $failed failed, $skipped skipped ==="
exit "$status"
