// Start-up in a crowded lesson folder: the main window built and shown once, its file list read,
// in a folder of N data files (0, 20,000 and 100,000: an unpacked archive of a whole course), and
// the file list's reading alone. The goal: 100,000 data files add at most 150 ms to the start-up
// over an empty folder.
//
// PRINTER is set to a name: the main window takes the default printer from the environment, and
// the time a print server takes to answer is not the window's.

#include "WindowBench.h"
#include "core/PageTable.h"
#include "windows/files/FileList.h"
#include "windows/study/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// One folder for each size, made once: Japanese names, as a course's files are named, with
// every tenth file of another kind that the list leaves out.
QString crowdedFolder(int files) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& dir = folders[files];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < files + files / 10; ++i) {
            const QString name = i < files ? QStringLiteral("第%1課.dat").arg(i, 6, 10, QLatin1Char('0'))
                                           : QStringLiteral("メモ%1.odt").arg(i);
            QFile file(dir->filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write("title\r\n") < 0)
                std::abort();
        }
    }
    return dir->path();
}

void BM_StartUpMainWindow(benchmark::State& state) {
    QDir::setCurrent(crowdedFolder(int(state.range(0))));
    zelk::PageTable table;
    for (auto _ : state) {
        auto* window = new zelk::MainWindow(table);
        window->show();
        window->repaint();
        QApplication::processEvents();
        delete window;
    }
}
BENCHMARK(BM_StartUpMainWindow)->Arg(0)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FileListReading(benchmark::State& state) {
    const QString folder = crowdedFolder(int(state.range(0)));
    zelk::FileList list;
    for (auto _ : state) {
        list.setFolder(folder);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["listed"] = double(list.count());
}
BENCHMARK(BM_FileListReading)->Arg(0)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("PRINTER", "bench-printer");
    return zelk::bench::runWindowBenchmarks(argc, argv, [] {});
}
