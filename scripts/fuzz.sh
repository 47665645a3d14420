#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 60), starting from its seed corpus in fuzz/corpus/NAME. To add
# what a run found to the seeds (kept small: only inputs that reach new code):
#   build-fuzz/fuzz/NAME -merge=1 fuzz/corpus/NAME build-fuzz/corpus/NAME
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq clang libclang-rt-dev
fi
bash "$root/scripts/setup.sh"
# The libraries are instrumented too, so coverage reaches the code the harness calls.
cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DWXB_FUZZ=ON -DWXB_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build "$dir" -j"$(nproc)"
shopt -s nullglob
for f in "$dir"/fuzz/*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name="$(basename "$f")"
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name for ${seconds}s"
  log="$dir/$name.log"
  # New inputs go to the build's corpus; the seed corpus in fuzz/corpus is read, not written.
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  if ! "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$name failed"
    status=1
  else
    tail -n 2 "$log"
  fi
done
exit "${status:-0}"
