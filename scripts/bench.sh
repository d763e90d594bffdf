#!/usr/bin/env bash
# Plain Release build of the benchmarks under bench/, then runs each one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orvex-ccache}"
BUILD="${ORVEX_BENCH_BUILD:-build/bench}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BENCH=ON -DORVEX_TESTS=OFF
cmake --build "$BUILD" -j "$(nproc)"
for b in "$BUILD"/bench/*_bench "$BUILD"/bench/*/*_bench; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b" "$@"
done
