#!/usr/bin/env bash
# Installs what the build and the tests need beyond g++, cmake, GoogleTest and Google
# Benchmark, where it is missing: pkg-config, ncursesw, tmux, SQLite (the benchmarks'
# reference) and a UTF-8 locale for the end-to-end tests.
set -euo pipefail

need=()
command -v pkg-config >/dev/null 2>&1 || need+=(pkg-config)
pkg-config --exists ncursesw 2>/dev/null || need+=(libncurses-dev)
command -v tmux >/dev/null 2>&1 || need+=(tmux)
[ -f /usr/include/sqlite3.h ] || need+=(libsqlite3-dev)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)

if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
