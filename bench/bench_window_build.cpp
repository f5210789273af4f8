// Where a window switch spends its time inside the program: each window the learner switches to,
// built afresh, shown and painted once, as a switch does, and the main window's parts on their own
// (the lists with their drive scan, the ten cards, the status bar). Offscreen, so the figures are
// the program's own work without the X server; bench/switches.py measures the switches whole.
//
// PRINTER is set to a name: the main window takes the default printer from the environment, and
// the time a print server takes to answer is not the window's.

#include "WindowBench.h"
#include "core/PageTable.h"
#include "windows/editor/EditorWindow.h"
#include "windows/files/DataLists.h"
#include "windows/help/HelpWindow.h"
#include "windows/notices/AboutBox.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/widgets/PanelStatusBar.h"

#include <QApplication>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

zelk::bench::DataFolder& folder() {
    static zelk::bench::DataFolder f(QStringLiteral("one.dat"), QByteArray("title\r\n"));
    return f;
}

// Shows the window, lets it lay out and paint, and destroys it.
void showOnce(QWidget* window) {
    window->show();
    window->repaint();
    QApplication::processEvents();
    delete window;
}

void BM_MainWindow(benchmark::State& state) {
    folder();
    zelk::PageTable table;
    for (auto _ : state)
        showOnce(new zelk::MainWindow(table));
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);

void BM_MainWindowBuiltOnly(benchmark::State& state) {
    folder();
    zelk::PageTable table;
    for (auto _ : state)
        delete new zelk::MainWindow(table);
}
BENCHMARK(BM_MainWindowBuiltOnly)->Unit(benchmark::kMillisecond);

void BM_OneCardWindow(benchmark::State& state) {
    folder();
    zelk::PageTable table;
    for (auto _ : state)
        showOnce(new zelk::OneCardWindow(table, nullptr));
}
BENCHMARK(BM_OneCardWindow)->Unit(benchmark::kMillisecond);

void BM_Editor(benchmark::State& state) {
    folder();
    zelk::PageTable table;
    zelk::MainWindow owner(table);
    owner.show();
    for (auto _ : state)
        showOnce(new zelk::EditorWindow(&owner));
}
BENCHMARK(BM_Editor)->Unit(benchmark::kMillisecond);

void BM_AboutBox(benchmark::State& state) {
    zelk::PageTable table;
    zelk::MainWindow owner(table);
    owner.show();
    for (auto _ : state)
        showOnce(new zelk::AboutBox(&owner));
}
BENCHMARK(BM_AboutBox)->Unit(benchmark::kMillisecond);

void BM_HelpWindow(benchmark::State& state) {
    for (auto _ : state)
        showOnce(new zelk::HelpWindow);
}
BENCHMARK(BM_HelpWindow)->Unit(benchmark::kMillisecond);

// The main window's parts.

void BM_PartLists(benchmark::State& state) {
    folder();
    for (auto _ : state) {
        QWidget parent;
        benchmark::DoNotOptimize(zelk::DataLists::create(&parent));
    }
}
BENCHMARK(BM_PartLists)->Unit(benchmark::kMillisecond);

void BM_PartTenCards(benchmark::State& state) {
    const zelk::CardGeometry geometry = zelk::CardGeometry::mainWindow();
    for (auto _ : state) {
        QWidget parent;
        for (int card = 1; card <= 10; ++card)
            new zelk::CardSlot(card, geometry, &parent);
    }
}
BENCHMARK(BM_PartTenCards)->Unit(benchmark::kMillisecond);

void BM_PartStatusBar(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow window;
        auto* bar = new zelk::PanelStatusBar(&window);
        for (int i = 0; i < 4; ++i)
            bar->addPanel(QStringLiteral("panel%1").arg(i), 100);
        window.setStatusBar(bar);
    }
}
BENCHMARK(BM_PartStatusBar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("PRINTER", "bench-printer");
    return zelk::bench::runWindowBenchmarks(argc, argv, [] {});
}
