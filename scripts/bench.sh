#!/usr/bin/env bash
# Plain Release build of the benchmarks under bench/, then runs each one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orvex-ccache}"
BUILD="${ORVEX_BENCH_BUILD:-build/bench}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BENCH=ON -DORVEX_TESTS=OFF
cmake --build "$BUILD" -j "$(nproc)"
# Every benchmark program under bench/, whatever its name.
found=0
while IFS= read -r b; do
  found=$((found + 1))
  echo "== $b"
  "$b" "$@"
done < <(find "$BUILD/bench" -type f -perm -u+x ! -name '*.so' ! -path '*/CMakeFiles/*' | sort)
if [ "$found" -eq 0 ]; then
  echo "bench: nenhum programa de benchmark em $BUILD/bench" >&2
  exit 1
fi
