#!/usr/bin/env bash
# Sets up the machine, builds the library and the demo host, and runs the
# demo host on the embedded default database (created on first run).
set -euo pipefail
# A relative data folder is the caller's, not the repository's.
if [ -n "${ORVEX_DEMO_DATA:-}" ]; then
  ORVEX_DEMO_DATA="$(realpath -m -- "$ORVEX_DEMO_DATA")"
  export ORVEX_DEMO_DATA
fi
cd "$(dirname "$0")/.."
./scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orvex-ccache}"
BUILD="${ORVEX_DEMO_BUILD:-build/demo}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=OFF
cmake --build "$BUILD" -j "$(nproc)"
if [ ! -x "$BUILD/host/orvex_demo" ]; then
  echo "demo: the demo host is not part of this build yet; the library was built at $BUILD"
  exit 0
fi
exec "$BUILD/host/orvex_demo" "$@"
