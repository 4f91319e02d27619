#!/bin/sh
# Builds a release build (build-bench) with the demo game and runs every bench
# of bench/, each figure printed against its reference. Not part of the tests.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
exec python3 bench/run_all.py build-bench
