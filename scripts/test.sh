#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orvex-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
BUILD="${ORVEX_TEST_BUILD:-build/test}"
JOBS="${ORVEX_JOBS:-$(nproc)}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=ON -DORVEX_TESTS=ON
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

# A plant's host loads a plain build: the plug-in and the runtime in Release,
# loaded by the plain C host alone (no sanitizer runtime preloaded), and the
# check that neither library asks for static TLS. Only what that needs is built.
RELEASE_BUILD="${ORVEX_RELEASE_BUILD:-build/release}"
cmake -S . -B "$RELEASE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=ON
cmake --build "$RELEASE_BUILD" -j "$JOBS" --target c_host
ctest --test-dir "$RELEASE_BUILD" -R '^host_(plain_c_host|loadable_by_dlopen)$' --output-on-failure

# The readers of outside input (bank return files, SOAP answers, Oracle text,
# the block parser, compressed HTTP answers, PIX, checkout, registry and
# postal-code answers) under libFuzzer: a clang build of just those targets,
# a minute each.
FUZZ_BUILD="${ORVEX_FUZZ_BUILD:-build/fuzz}"
if [ "${ORVEX_SKIP_FUZZ:-0}" != "1" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DORVEX_FUZZ=ON -DORVEX_TESTS=ON
  cmake --build "$FUZZ_BUILD" -j "$JOBS" --target fuzz_retorno_itau400 fuzz_retorno_caixa240 \
    fuzz_retorno_caixa400 transport_fuzz_reader soap_fuzz_answers fuzz_plsql_parser fuzz_plsql_seeds \
    fuzz_oracle_lexer fuzz_oracle_translator fuzz_net_decode \
    fuzz_pix_answers fuzz_checkout_answers fuzz_sefaz_answers fuzz_cep_answers
  ctest --test-dir "$FUZZ_BUILD" -L fuzz --output-on-failure
  mkdir -p "$FUZZ_BUILD/corpus_soap"
  "$FUZZ_BUILD/tests/transport/transport_fuzz_reader" -max_total_time=60 -rss_limit_mb=2048 \
    "$FUZZ_BUILD/corpus_soap"
fi
