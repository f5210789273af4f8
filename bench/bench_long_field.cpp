// A data file whose first question is one unbroken word of 1 MB (ASCII letters and digits, no
// space, no comma), clicked in the file list of each window that reads data files: from the click
// to the window painted with the loaded text. Goal: at most 100 ms in each study window.

#include "WindowBench.h"
#include "core/PageTable.h"
#include "windows/editor/EditorWindow.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/study/StudyCards.h"
#include "windows/widgets/TextBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int FieldBytes = 1 << 20;
const QString FileName = QStringLiteral("long.dat");

const QString EditFileName = QStringLiteral("edit.dat");

// 23 lines, CR LF after each; line 4 (question 1) is the long word.
QByteArray longFieldFile(int fieldBytes = FieldBytes) {
    QByteArray word(fieldBytes, 'x');
    const QByteArray alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < fieldBytes; ++i)
        word[i] = alphabet[i % alphabet.size()];
    QByteArray bytes;
    for (int line = 1; line <= 23; ++line)
        bytes += (line == 4 ? word : QByteArray("line") + QByteArray::number(line)) + "\r\n";
    return bytes;
}

struct Fixture {
    zelk::bench::DataFolder folder{FileName, longFieldFile()};
    zelk::PageTable mainTable;
    zelk::PageTable oneCardTable;
    std::unique_ptr<zelk::MainWindow> main;
    std::unique_ptr<zelk::OneCardWindow> oneCard;
    std::unique_ptr<zelk::EditorWindow> editor;

    Fixture() {
        // The editor takes files up to 1 MB: the longest line it can be given.
        const int overhead = int(longFieldFile(0).size());
        folder.add(EditFileName, longFieldFile(int(zelk::EditorWindow::MaxEditBytes) - overhead));
        main = std::make_unique<zelk::MainWindow>(mainTable);
        oneCard = std::make_unique<zelk::OneCardWindow>(oneCardTable, nullptr);
        editor = std::make_unique<zelk::EditorWindow>(nullptr);
        for (QWidget* window : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(oneCard.get()),
                                static_cast<QWidget*>(editor.get())}) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
        }
        QApplication::processEvents();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_MainWindowLongField(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.main->study().loadFile(FileName);
        f.main->repaint();
    }
    if (f.main->study().cardBox(1, zelk::CardSlot::QuestionFace)->text().size() != FieldBytes)
        state.SkipWithError("the card does not hold the whole field");
}
BENCHMARK(BM_MainWindowLongField)->Unit(benchmark::kMillisecond);

void BM_OneCardWindowLongField(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.oneCard->study().loadFile(FileName);
        f.oneCard->repaint();
    }
    if (f.oneCard->study().cardBox(1, zelk::CardSlot::QuestionFace)->text().size() != FieldBytes)
        state.SkipWithError("the card does not hold the whole field");
}
BENCHMARK(BM_OneCardWindowLongField)->Unit(benchmark::kMillisecond);

// The editor shows the file as raw text, the long word as one line of the edit box; the file is
// as large as the editor takes.
void BM_EditorLongLine(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.editor->loadFile(EditFileName);
        f.editor->repaint();
    }
    const auto* box = f.editor->findChild<QPlainTextEdit*>(QStringLiteral("Text2"));
    if (!box || box->document()->characterCount() < zelk::EditorWindow::MaxEditBytes - 200)
        state.SkipWithError("the edit box does not hold the whole file");
}
BENCHMARK(BM_EditorLongLine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return zelk::bench::runWindowBenchmarks(argc, argv, [] {
        Fixture& f = fixture();
        f.editor.reset();
        f.oneCard.reset();
        f.main.reset();
    });
}
