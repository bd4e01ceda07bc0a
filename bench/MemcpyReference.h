#pragma once
// The physical reference of the benchmarks: memcpy of count bytes, with bytes per second.

#include "platform/Types.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

inline void copyBytes(benchmark::State& state, std::size_t count) {
    std::vector<BYTE> from(count, 7), to(count);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(count));
}
