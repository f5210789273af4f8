// A click on a data file in the main window's file list, as the learner sees it: the loader reads
// a 100-page file into the window's page table, shows page 1 on the boxes and the ten cards, fills
// the hidden buffer, writes the working copy kpri.da1 and turns the cards to their questions.
// Goal: at most 1 ms a load.

#include "WindowBench.h"
#include "core/Cp932.h"
#include "core/PageTable.h"
#include "windows/study/MainWindow.h"
#include "windows/study/StudyCards.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// 100 full pages, Japanese text of card length, CR LF after every line.
QByteArray hundredPages() {
    QByteArray bytes;
    for (int page = 1; page <= 100; ++page) {
        QStringList lines{QStringLiteral("漢字の読み%1").arg(page), QStringLiteral("小学３年生"),
                          QStringLiteral("次の漢字の読みをひらがなで書きなさい。")};
        for (int k = 1; k <= 10; ++k)
            lines << QStringLiteral("問題の文章、%1ページの%2番目：駅前の旅館").arg(page).arg(k);
        for (int k = 1; k <= 10; ++k)
            lines << QStringLiteral("えきまえのりょかん（%1の%2）").arg(page).arg(k);
        for (const QString& line : lines)
            bytes += zelk::Cp932::encode(line).bytes + "\r\n";
    }
    return bytes;
}

struct Fixture {
    zelk::bench::DataFolder folder{QStringLiteral("hundred.dat"), hundredPages()};
    zelk::PageTable table;
    std::unique_ptr<zelk::MainWindow> window;

    Fixture() {
        window = std::make_unique<zelk::MainWindow>(table);
        window->show();
        QApplication::processEvents();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_MainWindowLoad(benchmark::State& state) {
    Fixture& f = fixture();
    zelk::StudyCards& study = f.window->study();
    for (auto _ : state) {
        study.loadFile(QStringLiteral("hundred.dat"));
        benchmark::DoNotOptimize(f.table.pageCount());
    }
    if (f.table.pageCount() != 100)
        state.SkipWithError("the file did not load 100 pages");
}
BENCHMARK(BM_MainWindowLoad)->Unit(benchmark::kMicrosecond);

// The same load followed by the repaint the learner waits for before seeing the cards.
void BM_MainWindowLoadAndPaint(benchmark::State& state) {
    Fixture& f = fixture();
    zelk::StudyCards& study = f.window->study();
    for (auto _ : state) {
        study.loadFile(QStringLiteral("hundred.dat"));
        f.window->repaint();
    }
}
BENCHMARK(BM_MainWindowLoadAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zelk::bench::runWindowBenchmarks(argc, argv, [] { fixture().window.reset(); });
}
