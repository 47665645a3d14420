#!/usr/bin/env bash
# Installs what the build and the tests need beyond g++, cmake, GoogleTest and Google
# Benchmark, where it is missing: pkg-config, ncursesw, libical (the calendar export),
# tmux and faketime (the end-to-end tests, a pinned clock for their saved screens),
# SQLite (the benchmarks' reference), groff (the man pages' check), Python's icalendar
# (a second reader of the calendar files in the end-to-end test) and a UTF-8 locale for
# the end-to-end tests. With --ci, also clang, clang-format and clang-tidy.
set -euo pipefail

need=()
command -v pkg-config >/dev/null 2>&1 || need+=(pkg-config)
pkg-config --exists ncursesw 2>/dev/null || need+=(libncurses-dev)
pkg-config --exists libical 2>/dev/null || need+=(libical-dev)
[ -f /usr/share/zoneinfo/zone.tab ] || need+=(tzdata)
command -v groff >/dev/null 2>&1 || need+=(groff-base)
command -v man >/dev/null 2>&1 || need+=(man-db)
command -v col >/dev/null 2>&1 || need+=(bsdextrautils)
# Debian's own Python, whatever python3 comes first on PATH.
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import icalendar' 2>/dev/null ||
  need+=(python3-icalendar)
command -v tmux >/dev/null 2>&1 || need+=(tmux)
# A pinned clock for the end-to-end tests' saved screens that show dates.
command -v faketime >/dev/null 2>&1 || need+=(faketime)
[ -f /usr/include/sqlite3.h ] || need+=(libsqlite3-dev)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
# CI (.ci/run) also builds with clang and checks format and tidiness.
if [ "${1:-}" = "--ci" ]; then
  command -v clang++ >/dev/null 2>&1 || need+=(clang)
  command -v clang-format >/dev/null 2>&1 || need+=(clang-format)
  command -v clang-tidy >/dev/null 2>&1 || need+=(clang-tidy)
fi

if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${need[@]}"
fi
