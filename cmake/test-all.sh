#!/usr/bin/env bash
# Builds and tests every configuration: LP64, ILP32 (i386), ASan+UBSan, a
# short run of each fuzz target, and the WebAssembly page in a real browser.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in default i386 asan fuzz; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
done
echo "=== wasm ==="
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j "$jobs"
bash tests/web/check_page.sh build-wasm build/bin/png_same
