// Speed of flash-card packages. Goals: reading a package of 100,000 notes into pairs (the most one
// import takes) within 3 s; writing a package of 10,000 cards within 1 s.

#include "tools/ImportPairs.h"
#include "tools/PackageImport.h"
#include "tools/PackageReader.h"
#include "tools/PackageWriter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace {

using namespace zelk;

// Card i gets a question with a bracketed reading and a bold tag, an answer with an ampersand, and
// a third field shared by each ten cards: cards 0 to 9 get "words-0", 10 to 19 "words-1".
std::vector<PackageCard> cards(int count) {
    std::vector<PackageCard> made;
    made.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        made.push_back({QStringLiteral("日本語[にほんご] %1 <b>bold</b>").arg(i),
                        QStringLiteral("Japanese language, card %1 & more").arg(i),
                        QStringLiteral("words-%1").arg(i / 10)});
    return made;
}

// Aborts if the writer fails, as every later figure would measure an unusable package.
QByteArray package(int count) {
    QByteArray bytes;
    if (!PackageWriter::write(QStringLiteral("Bench"), cards(count), bytes))
        std::abort();
    return bytes;
}

void readPackage(benchmark::State& state) {
    // The package is built once, outside the timed loop.
    const QByteArray bytes = package(int(state.range(0)));
    for (auto _ : state) {
        PackageReader reader;
        // Each iteration opens the bytes afresh and imports them; a failure or a pair count other
        // than the argument aborts rather than reporting a wrong time.
        if (!reader.openBytes(bytes))
            std::abort();
        ImportPairs pairs;
        QStringList placeNames;
        if (!importPackage(reader, {}, pairs, placeNames) ||
            pairs.pairs().size() != std::size_t(state.range(0)))
            std::abort();
        benchmark::DoNotOptimize(pairs.pairs().data());
    }
    // Items are the notes read, so the rate is notes per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readPackage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void writePackage(benchmark::State& state) {
    // The cards are made once, so only the writing is timed.
    const std::vector<PackageCard> made = cards(int(state.range(0)));
    for (auto _ : state) {
        QByteArray bytes;
        if (!PackageWriter::write(QStringLiteral("Bench"), made, bytes))
            std::abort();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(writePackage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
