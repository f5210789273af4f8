// Speed of the card-data core. Goals: a whole load of a 100-page file within 1 ms; the line
// reading and the working copy at 500 MB/s or more, linear in the size; one shuffle of a
// 23-line file within 2 ms.

#include "core/DataFolder.h"
#include "core/DataLoader.h"
#include "core/FileWriting.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/RandomSource.h"
#include "core/Shuffle.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <unistd.h>

namespace {

using namespace zelk;

// Stands in for a study window: every step does nothing except showBuffer, which hands the
// buffer's data to DoNotOptimize so the work of building it is still counted.
class NoWindow final : public StudyWindowSteps {
public:
    void showPageIndicator() override {}
    void showFileName(const QString&) override {}
    void showPage() override {}
    void showBuffer(const QByteArray& text) override { benchmark::DoNotOptimize(text.constData()); }
    void turnAllToQuestion() override {}
};

class NoBoxes final : public ShuffleBoxes {
public:
    void showFileName(const QString&) override {}
    void showBuffer(const QByteArray& text) override { benchmark::DoNotOptimize(text.constData()); }
};

// One page of a vocabulary file in code page 932, page number `n` in its title.
QByteArray page(int n) {
    // Three heading lines, then ten words and ten answers: 23 lines a page, each ended by CR LF.
    QString text = QStringLiteral("JLPT N5 語彙 %1\r\n名詞\r\n読み方と意味を答えましょう。\r\n").arg(n);
    const char16_t* const words[] = {u"学校", u"先生",   u"友達", u"天気",   u"電車",
                                     u"時計", u"図書館", u"病院", u"買い物", u"誕生日"};
    const char16_t* const answers[] = {
        u"がっこう　school",   u"せんせい　teacher",     u"ともだち　friend",    u"てんき　weather",
        u"でんしゃ　train",    u"とけい　clock",         u"としょかん　library", u"びょういん　hospital",
        u"かいもの　shopping", u"たんじょうび　birthday"};
    for (const char16_t* word : words)
        text += QString::fromUtf16(word) + QStringLiteral("\r\n");
    for (const char16_t* answer : answers)
        text += QString::fromUtf16(answer) + QStringLiteral("\r\n");
    // Encoded as code page 932 only at the end, so every field goes through one encoder.
    QStringEncoder encoder("CP932");
    return encoder.encode(text);
}

// Pages 1 to `count` joined in order; each differs only in the number in its title.
QByteArray pages(int count) {
    QByteArray data;
    for (int n = 1; n <= count; ++n)
        data += page(n);
    return data;
}

// Whole pages up to about `bytes` bytes.
QByteArray dataOfSize(qsizetype bytes) {
    // Copies of page 1 are appended until the size reaches `bytes`, so the result overshoots by
    // less than one page; asking for 5 MiB (5,242,880 bytes) gives the first whole-page multiple
    // at or above that.
    const QByteArray one = page(1);
    QByteArray data;
    // Reserving one extra page lets every append fit without a reallocation.
    data.reserve(bytes + one.size());
    while (data.size() < bytes)
        data += one;
    return data;
}

void write(const QString& path, const QByteArray& bytes) {
    // Truncate makes a rewrite replace the file outright, and a short write counts as a failure,
    // so no benchmark runs on a partial file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

void BM_LoadHundredPages(benchmark::State& state) {
    // The file is written once, outside the timed loop; each iteration times only the load from
    // disk into the table.
    QTemporaryDir dir;
    const QByteArray data = pages(100);
    write(dir.filePath(QStringLiteral("cards.dat")), data);
    // The table and the window are made once and reused, and after each load the table must hold
    // exactly 100 pages or the run is marked failed.
    auto table = std::make_unique<PageTable>();
    NoWindow window;
    for (auto _ : state) {
        const LoadOutcome outcome = loaddata(*table, dir.path(), QStringLiteral("cards.dat"), window);
        if (!outcome.ok() || table->pageCount() != 100)
            state.SkipWithError("load failed");
    }
    // Bytes per iteration are the file's size, so the reported rate is in file bytes per second.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LoadHundredPages)->Unit(benchmark::kMicrosecond);

// Page reading straight from memory, without the file system or a window.
void BM_PageReadingHundredPages(benchmark::State& state) {
    const QByteArray data = pages(100);
    auto table = std::make_unique<PageTable>();
    for (auto _ : state) {
        // A new cursor each iteration, so every pass reads the data from its start.
        TextCursor cursor(data);
        readPages(cursor, *table);
        benchmark::DoNotOptimize(table->pageCount());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_PageReadingHundredPages)->Unit(benchmark::kMicrosecond);

// The line reading and the working copy of a load: linesWithCrLf, then kpri.da1 written.
void BM_LinesAndWorkingCopy(benchmark::State& state) {
    QTemporaryDir dir;
    // The argument is in MiB: 5 and 50, to show whether the time grows linearly.
    const QByteArray data = dataOfSize(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        const QByteArray buffer = linesWithCrLf(data);
        // The copy is written with mode 0644 and the process's effective group id.
        if (!writeOwnFile(dir.path(), workingCopyName(), {buffer, crLf()},
                          FileAccess{0644, unsigned(::getegid()), true, true}))
            state.SkipWithError("cannot write the working copy");
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
// UseRealTime reports wall-clock time, which includes waiting for the file writes, rather than CPU
// time alone.
BENCHMARK(BM_LinesAndWorkingCopy)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The line reading alone, without the file system.
void BM_LineReading(benchmark::State& state) {
    const QByteArray data = dataOfSize(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        const QByteArray buffer = linesWithCrLf(data);
        benchmark::DoNotOptimize(buffer.constData());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LineReading)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

// One page of 23 lines, the size of the shuffle goal.
void BM_ShuffleOnePage(benchmark::State& state) {
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("cards.dat")), page(1));
    // The working copy is the page followed by one more CR LF.
    write(dir.filePath(workingCopyName()), page(1) + "\r\n");
    ClockSeededRandom random;
    NoBoxes boxes;
    // No bytes are reported here; the figure is the time per shuffle.
    for (auto _ : state) {
        const ShuffleOutcome outcome =
            shuffleToWorkingCopy(dir.path(), QStringLiteral("cards.dat"), random, boxes);
        if (!outcome.ok)
            state.SkipWithError("shuffle failed");
    }
}
BENCHMARK(BM_ShuffleOnePage)->Unit(benchmark::kMicrosecond);

// The shuffle as a study window runs it: the file steps and the reload.
void BM_ShuffleAndReload(benchmark::State& state) {
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("cards.dat")), page(1));
    write(dir.filePath(workingCopyName()), page(1) + "\r\n");
    ClockSeededRandom random;
    NoBoxes boxes;
    NoWindow window;
    auto table = std::make_unique<PageTable>();
    for (auto _ : state) {
        const ShuffleOutcome outcome =
            shuffleToWorkingCopy(dir.path(), QStringLiteral("cards.dat"), random, boxes);
        // The reload takes the shuffle's result, so it runs only after a successful shuffle; a
        // failure in either step marks the run failed.
        if (!outcome.ok || !reloadShuffled(*table, dir.path(), outcome.result, window).ok)
            state.SkipWithError("shuffle failed");
    }
}
BENCHMARK(BM_ShuffleAndReload)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which runs the benchmarks named on the command line.
BENCHMARK_MAIN();
