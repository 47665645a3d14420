#pragma once
// What the benchmark programs share: mean seconds kept by name for the ratios printed
// after the run, and a timed loop that fills them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

inline std::map<std::string, double>& Seconds() {
  static std::map<std::string, double> s;
  return s;
}

// Runs f once per iteration and keeps its mean time under name.
template <typename F>
void Timed(benchmark::State& state, const char* name, F f) {
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto result = f();
    benchmark::DoNotOptimize(result);
    Seconds()[name] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Seconds()[name] /= static_cast<double>(state.iterations());
}
