#!/bin/sh
# Installs what is needed, builds the game and the demo game folder, and starts the game in it.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLINDE_TESTS=OFF -DVORLINDE_BENCH=OFF
cmake --build build -j"$(nproc)"
cd build/demo-game
exec ../Vorlinde
