// One card sheet rendered to a PDF file, the way the print dialog's PDF printer and
// zelkora-cards sheet make it. Goal: 50 ms or less a sheet, whatever the texts: the worst
// texts stand in all twenty cells.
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

// The same text in all twenty cells.
zelk::SheetTexts everywhere(const QString& text) {
    zelk::SheetTexts texts;
    texts.questions.fill(text);
    texts.answers.fill(text);
    return texts;
}

// 1 MB of ASCII without a space or a line break.
zelk::SheetTexts unbrokenAscii() {
    return everywhere(QString(1 << 20, QLatin1Char('x')));
}

// 16000 form feeds: characters of no width, all on one line.
zelk::SheetTexts formFeeds() {
    return everywhere(QString(16000, QChar(0x0C)));
}

// 16000 zero-width spaces: no width either, but each one is a glyph that the device shapes.
zelk::SheetTexts zeroWidthSpaces() {
    return everywhere(QString(16000, QChar(0x200B)));
}

// 8 MB of Japanese and Latin text with line breaks and long runs between them.
zelk::SheetTexts mixedText() {
    const QString piece = QStringLiteral("吾輩は猫である。名前はまだ無い。I have no name.\r\n"
                                         "どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
                                         "ニャーニャー泣いていた事だけは記憶している。\f\t");
    QString text;
    while (text.size() * 2 < 8 << 20)
        text += piece;
    return everywhere(text);
}

// 100000 short lines.
zelk::SheetTexts shortLines() {
    return everywhere(QStringLiteral("ab\r\n").repeated(100000));
}

void sheetToPdf(benchmark::State& state, zelk::SheetTexts (*make)()) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    const zelk::SheetTexts texts = make();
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
BENCHMARK_CAPTURE(sheetToPdf, studyTexts, longTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sheetToPdf, unbrokenAscii1MB, unbrokenAscii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sheetToPdf, formFeeds16000, formFeeds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sheetToPdf, zeroWidthSpaces16000, zeroWidthSpaces)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sheetToPdf, mixedText8MB, mixedText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sheetToPdf, shortLines100000, shortLines)->Unit(benchmark::kMillisecond);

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
