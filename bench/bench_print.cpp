// One card sheet rendered to a PDF file, the way the print dialog's PDF printer and
// zelkora-cards sheet make it. Goal: 50 ms or less a sheet.
#include "print/PrinterSheet.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Ten cards whose texts wrap onto two or three lines, as long study texts do.
zelk::SheetTexts longTexts() {
    zelk::SheetTexts texts;
    const QString question = QStringLiteral("次の文を英語に直しなさい。吾輩は猫である。名前はまだ無い。"
                                            "どこで生れたかとんと見当がつかぬ。（%1）");
    const QString answer = QStringLiteral("I am a cat. As yet I have no name. I have no idea where I "
                                          "was born. (%1)\r\n吾輩は猫である");
    for (int k = 1; k <= zelk::SheetTexts::CardCount; ++k) {
        texts.questions.at(k - 1) = question.arg(k);
        texts.answers.at(k - 1) = answer.arg(k);
    }
    return texts;
}

void sheetToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    const zelk::SheetTexts texts = longTexts();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        zelk::setUpPdfPrinter(printer, path);
        if (!zelk::printSheetOn(printer, texts, QStringLiteral("0"), QStringLiteral("0"))) {
            state.SkipWithError("the sheet was not written");
            break;
        }
    }
    state.counters["goal_ms"] = 50;
}
BENCHMARK(sheetToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Fonts need a GUI application; the benchmark needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zelk::installSheetFontSubstitution();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
