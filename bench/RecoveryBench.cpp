// Speed of taking the bytes of a recovery copy on the editor's thread, for full sets of 100
// sprites of 200 x 200 and of 1000 x 1000, beside memcpy of the set's pixels in the same run.

#include "BenchFolder.h"
#include "MemcpyReference.h"

#include "document/RecoveryWriter.h"
#include "document/SprDoc.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

std::size_t setPixels(int side) {
    return std::size_t(SPR_MAX_SPRITES) * std::size_t(side) * std::size_t(side);
}

// A document as Open leaves it with the full set of sprites of side x side.
void openFullSet(CSprDoc& doc, int side) {
    SprStore set;
    for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
        SprRecord& record = set.records[std::size_t(i)];
        record = {1, std::uint16_t(side), std::uint16_t(side), 0, 0, {}};
        record.pixels.assign(std::size_t(side) * std::size_t(side), BYTE(i));
    }
    set.lastIndex = SPR_MAX_SPRITES - 1;
    const BenchFolder folder;
    const std::string path = folder.file("set.spr");
    set.Write(path);
    doc.OnOpenDocument(path.c_str());
}

void BM_Memcpy_SetPixels(benchmark::State& state) {
    copyBytes(state, setPixels(int(state.range(0))));
}

// What the editor's thread does for a copy: the worker makes the file's bytes from what it took.
void BM_RecoveryBytes(benchmark::State& state) {
    CSprDoc doc;
    openFullSet(doc, int(state.range(0)));
    // Each copy takes the memory of the one before, as the recovery writer's copies do; the
    // first, into new memory, is not timed.
    RecoverySet set;
    set.Take(doc);
    for (auto _ : state) {
        set.Take(doc);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(setPixels(int(state.range(0)))));
}

} // namespace

BENCHMARK(BM_Memcpy_SetPixels)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryBytes)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
