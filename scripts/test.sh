#!/bin/sh
# Installs what is needed, builds everything with the sanitizers and runs every test.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVORLINDE_SANITIZE=ON -DVORLINDE_WERROR=ON
cmake --build build-test -j"$(nproc)"
(cd build-test && ctest --output-on-failure -j"$(nproc)" --timeout 300)
# A short pass of every fuzz target: an input that once failed fails again.
./scripts/fuzz.sh 8 "$(nproc)"
