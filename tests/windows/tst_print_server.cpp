#include "core/PageTable.h"
#include "print/PrinterSheet.h"
#include "support/PrintServer.h"
#include "support/TestSupport.h"
#include "windows/WindowSwitcher.h"
#include "windows/common/Fonts.h"
#include "windows/notices/OpeningWindow.h"
#include "windows/study/MainWindow.h"
#include "windows/study/PrintDialog.h"
#include "windows/study/SheetPrinting.h"
#include "windows/study/StudyTables.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

using namespace zelk;
using namespace zelk::test;

namespace {

// The program's helper that asks the print library for a printer's printable area.
const QString AreaHelper = QStringLiteral(ZELK_BINARY_DIR "/src/app/zelkora-printable-area");

// The texts of the test page: plain letters, which every PDF on the way keeps readable.
SheetTexts sampleTexts() {
    SheetTexts texts;
    for (int k = 1; k <= SheetTexts::CardCount; ++k) {
        texts.questions[static_cast<size_t>(k - 1)] = QStringLiteral("Question%1").arg(k);
        texts.answers[static_cast<size_t>(k - 1)] = QStringLiteral("Answer%1").arg(k);
    }
    // A wrapped text and a text of several lines, so that line breaks and wrapping are compared too.
    texts.questions[1] = QStringLiteral("Wrapping words go on and on past the width of the cell here");
    texts.answers[2] = QStringLiteral("Line1\r\nLine2\r\nLine3");
    return texts;
}

// Runs a program (at most 60 s); its standard output, or a null array when it failed.
QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

// pdfinfo's "Page size" and "Pages" lines.
struct PdfInfo {
    double width = 0;
    double height = 0;
    int pages = 0;
};

PdfInfo infoOf(const QString& pdf) {
    PdfInfo info;
    for (const QByteArray& line : runTool(QStringLiteral("pdfinfo"), {pdf}).split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (line.startsWith("Pages:") && words.size() >= 2)
            info.pages = words[1].toInt();
        if (line.startsWith("Page size:") && words.size() >= 5) {
            info.width = words[2].toDouble();
            info.height = words[4].toDouble();
        }
    }
    return info;
}

// The cutting lines of a sheet as they land on page 1 of a PDF, in millimetres from the page's
// top-left corner, measured on a 600 dpi rendering: the centre of each line's stroke, found as the
// centroid of the darkness across it.
struct FrameMarks {
    double centreX = 0;     // line 10
    QList<double> bordersY; // lines 1 to 9
    double borderLeft = 0;  // where line 1 begins and ends
    double borderRight = 0;
};

std::optional<FrameMarks> marksOf(const QString& pdf, const QString& imagePrefix) {
    constexpr double Dpi = 600;
    constexpr double MmPerPixel = 25.4 / Dpi;
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, imagePrefix});
    QImage image(imagePrefix + QStringLiteral(".pgm"));
    QFile::remove(imagePrefix + QStringLiteral(".pgm"));
    if (image.isNull())
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_Grayscale8);
    const int width = image.width();
    const int height = image.height();
    QList<double> rows(height, 0.0);
    QList<double> columns(width, 0.0);
    for (int y = 0; y < height; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const double dark = (255 - line[x]) / 255.0;
            rows[y] += dark;
            columns[x] += dark;
        }
    }
    // The long dotted lines outweigh by far every text and circle in their row or column.
    auto centroid = [](const QList<double>& sums, int from, int to) {
        double weight = 0;
        double moment = 0;
        for (int i = from; i <= to; ++i) {
            weight += sums[i];
            moment += sums[i] * i;
        }
        return weight > 0 ? (moment / weight + 0.5) * MmPerPixel : 0.0;
    };
    FrameMarks marks;
    const int column = static_cast<int>(std::max_element(columns.begin(), columns.end()) - columns.begin());
    marks.centreX = centroid(columns, std::max(0, column - 6), std::min(width - 1, column + 6));
    const double rowPeak = *std::max_element(rows.begin(), rows.end());
    int firstBorderRow = -1;
    for (int y = 0; y < height;) {
        if (rows[y] < rowPeak * 0.8) {
            ++y;
            continue;
        }
        int end = y;
        while (end + 1 < height && rows[end + 1] >= rowPeak * 0.8)
            ++end;
        marks.bordersY.append(centroid(rows, std::max(0, y - 3), std::min(height - 1, end + 3)));
        if (firstBorderRow < 0)
            firstBorderRow = (y + end) / 2;
        y = end + 1;
    }
    if (firstBorderRow < 0)
        return std::nullopt;
    const uchar* border = image.constScanLine(firstBorderRow);
    int left = 0;
    while (left < width && border[left] > 128)
        ++left;
    int right = width - 1;
    while (right > 0 && border[right] > 128)
        --right;
    marks.borderLeft = left * MmPerPixel;
    marks.borderRight = (right + 1) * MmPerPixel;
    return marks;
}

} // namespace

// Printing from the window through a real print server and through the PDF destinations: where
// the sheet lands, that no queue setting scales it, that a refused job is told, and that a
// server that does not answer never holds the window.
class PrintServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void reasonWithoutTheProgramsPath_data();
    void reasonWithoutTheProgramsPath();
    void dialogChoice_data();
    void dialogChoice();
    void dialogOffersOnlyWhatReachesTheJob();
    void pdfDestinationsMatchTheCompanion_data();
    void pdfDestinationsMatchTheCompanion();
    void queuePrintLandsWhereTheCompanionPutsIt();
    void copiesReachTheSheet_data();
    void copiesReachTheSheet();
    void refusedAndWaitingJobs_data();
    void refusedAndWaitingJobs();
    void serverSilentMidJobEndsWithAMessage();
    void silentServerLeavesTheWindowAnswering();
    void serverStopsWhileTheDialogIsOpen();
    void exitWithAJobOnItsWay_data();
    void exitWithAJobOnItsWay();
    void exitRightAfterTheStart_data();
    void exitRightAfterTheStart();
    // Stops the print server: the last test that has one.
    void serverGoneWhileTheDialogIsOpen();

private:
    // The companion's PDF of the sample texts: the texts go in through a data file.
    QString companionPdf(int horizontal, int vertical);
    // Runs one print through the window's print path and waits for its end (at most 60 s).
    bool printThroughWindow(const PrintSteps& steps, bool* printed);
    bool needServer();
    // A printable-area helper that answers at once with the companion's margins, so that a
    // test can stop the server after the choice and before the job.
    QString quickAreaHelper();
    // The job names of the server's jobs not yet done, and the PDF printer's files of a job name.
    QStringList pendingJobs() const;

    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<PrintServer> m_server;
    QString m_serverProblem;
    ScriptedMessages* m_messages = nullptr;
    QWidget m_owner;
};

void PrintServerTest::initTestCase() {
    installFontSubstitutions();
    installSheetFontSubstitution();
    QApplication::setQuitOnLastWindowClosed(false);
    m_folder = std::make_unique<TempDataFolder>();
    // The server starts before anything in this process asks the print library for one: the
    // library keeps the first server it finds.
    m_serverProblem = PrintServer::missing();
    if (m_serverProblem.isEmpty()) {
        m_server = std::make_unique<PrintServer>();
        m_serverProblem = m_server->start();
        QVERIFY2(m_serverProblem.isEmpty(), qPrintable(m_serverProblem));
        // A queue that fits every page to its paper unless told not to, on A4 by default.
        QVERIFY(m_server->addPdfQueue(QStringLiteral("zfit"),
                                      {QStringLiteral("fit-to-page-default=true"),
                                       QStringLiteral("print-scaling-default=fit"),
                                       QStringLiteral("media-default=iso_a4_210x297mm")}));
        QVERIFY(!m_server->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("zfit")})
                     .isNull());
    }
    m_owner.show();
}

void PrintServerTest::cleanupTestCase() {
    m_server.reset();
}

void PrintServerTest::init() {
    m_messages = &ScriptedMessages::install();
}

bool PrintServerTest::needServer() {
    if (!m_server) {
        // Only a machine without the print server's packages gets here.
        QTest::qSkip(qPrintable(m_serverProblem), __FILE__, __LINE__);
        return false;
    }
    return true;
}

QString PrintServerTest::quickAreaHelper() {
    const QString path = m_folder->filePath(QStringLiteral("quick-area"));
    QFile script(path);
    if (!script.exists()) {
        if (!script.open(QIODevice::WriteOnly) ||
            script.write("#!/bin/sh\ncat >/dev/null\necho '2.5 2.5 2.5 2.5 -'\n") < 0)
            return {};
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

QStringList PrintServerTest::pendingJobs() const {
    const QString listed = m_server->run(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    QStringList jobs;
    for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        jobs << line.section(QLatin1Char(' '), 0, 0);
    return jobs;
}

QString PrintServerTest::companionPdf(int horizontal, int vertical) {
    const SheetTexts texts = sampleTexts();
    QStringList lines{QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("p")};
    for (const QString& text : texts.questions)
        lines << (text.contains(QLatin1Char('\r')) ? QLatin1Char('"') + text + QLatin1Char('"') : text);
    for (const QString& text : texts.answers)
        lines << (text.contains(QLatin1Char('\r')) ? QLatin1Char('"') + text + QLatin1Char('"') : text);
    m_folder->writeLines(QStringLiteral("cards.dat"), lines);
    const QString pdf =
        m_folder->filePath(QStringLiteral("companion-%1-%2.pdf").arg(horizontal).arg(vertical));
    QFile::remove(pdf);
    const QByteArray ran =
        runTool(QStringLiteral(ZELK_BINARY_DIR "/src/tools/zelkora-cards"),
                {QStringLiteral("sheet"), m_folder->filePath(QStringLiteral("cards.dat")),
                 QStringLiteral("-o"), pdf, QStringLiteral("--horizontal"), QString::number(horizontal),
                 QStringLiteral("--vertical"), QString::number(vertical)});
    return ran.isNull() ? QString() : pdf;
}

bool PrintServerTest::printThroughWindow(const PrintSteps& steps, bool* printed) {
    auto* print = new SheetPrint(&m_owner, sampleTexts(), QStringLiteral("3"), QStringLiteral("-2"), steps);
    QSignalSpy finished(print, &SheetPrint::finished);
    print->start();
    if (!finished.wait(60000))
        return false;
    *printed = finished.first().first().toBool();
    return true;
}

void PrintServerTest::pdfDestinationsMatchTheCompanion_data() {
    QTest::addColumn<bool>("silentServer");
    QTest::newRow("the print dialog's PDF destination") << false;
    QTest::newRow("the PDF offered when the server does not answer") << true;
}

// Same texts and position: the same marks at the same places, dots and circles included, so the
// pages look alike to the last pixel.
void PrintServerTest::pdfDestinationsMatchTheCompanion() {
    QFETCH(bool, silentServer);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("poppler's pdftoppm is not installed");
    const QString companion = companionPdf(3, -2);
    QVERIFY(!companion.isEmpty());

    const QString gui = m_folder->filePath(QStringLiteral("gui.pdf"));
    QFile::remove(gui);
    PrintSteps steps;
    SilentServer silent;
    std::unique_ptr<ScopedEnvironment> server;
    if (silentServer) {
        const QString problem = silent.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        server = std::make_unique<ScopedEnvironment>("CUPS_SERVER", silent.address().toUtf8());
        steps.serverLimitMs = 500;
        steps.dialog = [](PrintDialog&) { return false; }; // must not be reached
        steps.pdfPath = [gui](QWidget*) { return gui; };
        m_messages->answers = {AnswerYes};
    } else {
        steps.dialog = [gui](PrintDialog& dialog) {
            dialog.chooseFile(gui);
            return true;
        };
    }
    bool printed = false;
    QVERIFY(printThroughWindow(steps, &printed));
    QVERIFY(printed);
    QCOMPARE(m_messages->shown.size(), silentServer ? 1 : 0);
    if (silentServer)
        QCOMPARE(m_messages->shown.first().text, printServerSilentText());

    const PdfInfo guiInfo = infoOf(gui);
    const PdfInfo companionInfo = infoOf(companion);
    QCOMPARE(guiInfo.pages, 1);
    QCOMPARE(guiInfo.width, companionInfo.width);
    QCOMPARE(guiInfo.height, companionInfo.height);
    auto render = [this](const QString& pdf, const QString& name) {
        const QString prefix = m_folder->filePath(name);
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                 QStringLiteral("-singlefile"), pdf, prefix});
        QFile image(prefix + QStringLiteral(".pgm"));
        return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
    };
    const QByteArray guiImage = render(gui, QStringLiteral("gui"));
    QVERIFY(guiImage.size() > 1000);
    QVERIFY(guiImage == render(companion, QStringLiteral("companion")));
}

// The print server's PDF printer gets the page from the window's print path: one portrait JIS B5
// page, the marks at the companion's places moved only by the printer's own printable area, at
// scale 1 although the queue fits pages to A4 by default.
void PrintServerTest::queuePrintLandsWhereTheCompanionPutsIt() {
    if (!needServer())
        return;
    const QString companion = companionPdf(3, -2);
    QVERIFY(!companion.isEmpty());
    const QStringList before = QDir(PrintServer::anonymousFolder()).entryList({QStringLiteral("*.pdf")});

    PrintSteps steps;
    QString chosen;
    // The job's name tells its file from those of other runs in the PDF printer's folder.
    steps.jobName = QStringLiteral("zelk-test-%1").arg(QCoreApplication::applicationPid());
    steps.areaHelper = AreaHelper;
    steps.dialog = [&chosen](PrintDialog& dialog) {
        chosen = dialog.printer();
        return true;
    };
    bool printed = false;
    QVERIFY(printThroughWindow(steps, &printed));
    QCOMPARE(chosen, QStringLiteral("zfit")); // the server's default
    QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->shown.value(0).text));
    QVERIFY(printed);

    const QString output = m_server->waitForOutput(
        before, QStringLiteral("zelk-test-%1").arg(QCoreApplication::applicationPid()));
    QVERIFY2(!output.isEmpty(), qPrintable(m_server->log()));
    const auto removeOutput = qScopeGuard([&output] { QFile::remove(output); });
    const PdfInfo info = infoOf(output);
    QCOMPARE(info.pages, 1);
    // JIS B5 portrait as the printer's driver sizes it: 518 x 727 pt, within a point of 182 x 257 mm.
    QVERIFY2(qAbs(info.width * 25.4 / 72 - 182) < 1.0 && qAbs(info.height * 25.4 / 72 - 257) < 1.0,
             qPrintable(QStringLiteral("%1 x %2 pt").arg(info.width).arg(info.height)));

    const std::optional<FrameMarks> expected = marksOf(companion, m_folder->filePath(QStringLiteral("c")));
    const std::optional<FrameMarks> got = marksOf(output, m_folder->filePath(QStringLiteral("q")));
    QVERIFY(expected && got);
    QCOMPARE(expected->bordersY.size(), 9);
    QCOMPARE(got->bordersY.size(), 9);
    // The printer's own offset: where its printable area starts on its JIS B5 paper (its driver
    // says where), less the companion's 2.5 mm, and half of what the paper is larger than the
    // page, as the server centres a page that is not scaled.
    const std::optional<QRectF> printable = PrintServer::printableArea(QStringLiteral("JISB5"));
    QVERIFY(printable);
    const PdfInfo companionInfo = infoOf(companion);
    const double pointMm = 25.4 / 72;
    const double ownX = printable->left() * pointMm - 2.5 + (info.width - companionInfo.width) / 2 * pointMm;
    const double ownY = printable->top() * pointMm - 2.5 + (info.height - companionInfo.height) / 2 * pointMm;
    const double dx = got->centreX - expected->centreX;
    const double dy = got->bordersY.first() - expected->bordersY.first();
    QVERIFY2(qAbs(dx - ownX) <= 0.05 && qAbs(dy - ownY) <= 0.05,
             qPrintable(QStringLiteral("offset %1, %2 mm; the printer's own %3, %4 mm")
                            .arg(dx)
                            .arg(dy)
                            .arg(ownX)
                            .arg(ownY)));
    auto near = [](double a, double b) { return qAbs(a - b) <= 0.05; };
    for (qsizetype i = 0; i < 9; ++i) {
        QVERIFY2(near(got->bordersY[i] - dy, expected->bordersY[i]),
                 qPrintable(QStringLiteral("line %1 at y %2 mm, the companion's at %3 mm (offset %4)")
                                .arg(i + 1)
                                .arg(got->bordersY[i])
                                .arg(expected->bordersY[i])
                                .arg(dy)));
    }
    QVERIFY2(near(got->borderLeft - dx, expected->borderLeft) &&
                 near(got->borderRight - dx, expected->borderRight),
             qPrintable(QStringLiteral("line 1 from %1 to %2 mm, the companion's from %3 to %4 mm")
                            .arg(got->borderLeft)
                            .arg(got->borderRight)
                            .arg(expected->borderLeft)
                            .arg(expected->borderRight)));
    // Scale 1: the lines are as far apart and as long as the sheet has them.
    QVERIFY(near(got->bordersY.last() - got->bordersY.first(), 8 * 25.6));
    QVERIFY2(qAbs(got->borderRight - got->borderLeft - 172.0) <= 0.1,
             qPrintable(QString::number(got->borderRight - got->borderLeft)));
}

void PrintServerTest::copiesReachTheSheet_data() {
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<int>("copies");
    QTest::newRow("three copies in the PDF file") << true << 3;
    QTest::newRow("two copies on the printer") << false << 2;
}

// The copies chosen in the dialog are the sheets that come out, the same page each.
void PrintServerTest::copiesReachTheSheet() {
    QFETCH(bool, toFile);
    QFETCH(int, copies);
    if (!toFile && !needServer())
        return;
    const QString job = QStringLiteral("zelk-copies-%1").arg(QCoreApplication::applicationPid());
    const QString file = m_folder->filePath(QStringLiteral("copies.pdf"));
    QFile::remove(file);
    const QStringList before = QDir(PrintServer::anonymousFolder()).entryList({QStringLiteral("*.pdf")});
    PrintSteps steps;
    steps.jobName = job;
    steps.areaHelper = AreaHelper;
    steps.dialog = [&](PrintDialog& dialog) {
        if (toFile)
            dialog.chooseFile(file);
        else
            dialog.choosePrinter(QStringLiteral("zfit"));
        dialog.setCopies(copies);
        return true;
    };
    bool printed = false;
    QVERIFY(printThroughWindow(steps, &printed));
    QVERIFY(printed);
    const QString output = toFile ? file : m_server->waitForOutput(before, job);
    QVERIFY(!output.isEmpty());
    const auto removeOutput = qScopeGuard([&output, toFile] {
        if (!toFile)
            QFile::remove(output);
    });
    QCOMPARE(infoOf(output).pages, copies);
}

void PrintServerTest::refusedAndWaitingJobs_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("told");
    // A refused job is a failure and says so; a stopped queue keeps the job and prints it once
    // started again, so the print has worked and nothing is said.
    QTest::newRow("a queue that rejects jobs") << QStringLiteral("cupsreject") << true;
    QTest::newRow("a stopped queue") << QStringLiteral("cupsdisable") << false;
}

void PrintServerTest::refusedAndWaitingJobs() {
    QFETCH(QString, command);
    QFETCH(bool, told);
    if (!needServer())
        return;
    const QString queue = QStringLiteral("z") + command;
    QVERIFY(m_server->addPdfQueue(queue));
    QVERIFY(!m_server->run(command, {queue}).isNull());

    PrintSteps steps;
    steps.areaHelper = AreaHelper;
    steps.dialog = [queue](PrintDialog& dialog) {
        dialog.choosePrinter(queue);
        return dialog.printer() == queue;
    };
    bool printed = false;
    QVERIFY(printThroughWindow(steps, &printed));
    QCOMPARE(printed, !told);
    if (told) {
        QCOMPARE(m_messages->shown.size(), 1);
        const QString text = m_messages->shown.first().text;
        const QString lead = printRefusedText(queue, QString());
        QVERIFY2(text.startsWith(lead) && text.size() > lead.size(), qPrintable(text));
        // The server's own reason, in the words of its client, without the client's path.
        const QString reason = text.mid(lead.size());
        QVERIFY2(reason.contains(queue + QStringLiteral("\" is not accepting jobs")), qPrintable(text));
        QVERIFY2(!reason.contains(QStringLiteral("/lp")) && !reason.startsWith(QStringLiteral("lp")),
                 qPrintable(text));
    } else {
        QVERIFY(m_messages->shown.isEmpty());
        const QString waiting = m_server->run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
        QVERIFY2(waiting.contains(queue + QLatin1Char('-')), qPrintable(waiting));
    }
    m_server->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
}

// The server stops answering between the dialog and the job: the window goes on, and the print
// ends with a message once the job's time is up.
void PrintServerTest::serverSilentMidJobEndsWithAMessage() {
    if (!needServer())
        return;
    const auto pid = static_cast<pid_t>(m_server->pid());
    PrintSteps steps;
    steps.jobLimitMs = 1500;
    steps.areaHelper = quickAreaHelper();
    steps.dialog = [pid](PrintDialog& dialog) {
        dialog.choosePrinter(QStringLiteral("zfit"));
        ::kill(pid, SIGSTOP);
        return true;
    };
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(20);
    bool printed = true;
    const bool ended = printThroughWindow(steps, &printed);
    ::kill(pid, SIGCONT);
    QVERIFY(ended);
    QVERIFY(!printed);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, printServerLostText(QStringLiteral("zfit")));
    // The event loop ran all along while the job waited on the server.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    m_server->run(QStringLiteral("cancel"), {QStringLiteral("-a")});
}

// A server that takes the connection and never answers: the main window keeps answering, the
// print says so and offers a PDF, and a second request meanwhile starts no second print.
void PrintServerTest::silentServerLeavesTheWindowAnswering() {
    SilentServer silent;
    const QString problem = silent.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    ScopedEnvironment server("CUPS_SERVER", silent.address().toUtf8());
    m_messages->answers = {AnswerNo};

    PageTable table;
    MainWindow window(table);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int dialogs = 0;
    window.setPrintDialogStep([&dialogs](PrintDialog&) {
        ++dialogs;
        return false;
    });
    window.printSteps().serverLimitMs = 1000;
    QSignalSpy finished(&window, &MainWindow::printFinished);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(20);
    window.print();
    QVERIFY(window.printing());
    window.print(); // a second request while the first waits
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QCOMPARE(dialogs, 0);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, printServerSilentText());
    QVERIFY(!window.printing());
}

void PrintServerTest::reasonWithoutTheProgramsPath_data() {
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    QTest::newRow("started by its path")
        << QByteArray("/usr/bin/lp: Destination \"office\" is not accepting jobs.\n")
        << QStringLiteral("/usr/bin/lp") << QStringLiteral("Destination \"office\" is not accepting jobs.");
    QTest::newRow("started by its name")
        << QByteArray("lp: Unable to connect to server\n") << QStringLiteral("lp")
        << QStringLiteral("Unable to connect to server");
    QTest::newRow("its name, though started by its path")
        << QByteArray("lp: error - no default destination available.\n") << QStringLiteral("/usr/bin/lp")
        << QStringLiteral("error - no default destination available.");
    QTest::newRow("a reason that names the program further on")
        << QByteArray("printer says /usr/bin/lp: busy") << QStringLiteral("/usr/bin/lp")
        << QStringLiteral("printer says /usr/bin/lp: busy");
    QTest::newRow("nothing said") << QByteArray("/usr/bin/lp:  \n") << QStringLiteral("/usr/bin/lp")
                                  << QStringLiteral("印刷サーバーが印刷を受け付けませんでした。");
}

// The reason in a refusal's message is the server's, not the path of the program that asked it.
void PrintServerTest::reasonWithoutTheProgramsPath() {
    QFETCH(QByteArray, errors);
    QFETCH(QString, program);
    QFETCH(QString, reason);
    QCOMPARE(lpReason(errors, program), reason);
}

void PrintServerTest::dialogChoice_data() {
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<QString>("fileName"); // typed into the file field when the PDF file is chosen
    QTest::addColumn<QString>("shown");    // the printer entry shown
    QTest::addColumn<bool>("printable");   // whether 印刷 can be pressed
    const QStringList two{QStringLiteral("office"), QStringLiteral("lab")};
    const QString pdf = PrintDialog::pdfEntryText();
    QTest::newRow("the server's default")
        << two << QStringLiteral("lab") << QString() << QStringLiteral("lab") << true;
    QTest::newRow("no default: the first printer")
        << two << QString() << QString() << QStringLiteral("office") << true;
    QTest::newRow("a default the list does not hold")
        << two << QStringLiteral("gone") << QString() << QStringLiteral("office") << true;
    QTest::newRow("no printer: the PDF file") << QStringList() << QString() << QString() << pdf << true;
    QTest::newRow("the PDF file without a name")
        << QStringList() << QString() << QStringLiteral("  ") << pdf << false;
}

// What the dialog shows chosen when it opens, and that a PDF file needs a name.
void PrintServerTest::dialogChoice() {
    QFETCH(QStringList, printers);
    QFETCH(QString, defaultPrinter);
    QFETCH(QString, fileName);
    QFETCH(QString, shown);
    QFETCH(bool, printable);
    PrintDialog dialog(printers, defaultPrinter, &m_owner);
    const auto* entries = dialog.findChild<QComboBox*>(QStringLiteral("printerName"));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("fileName"));
    QVERIFY(entries && file);
    QCOMPARE(entries->currentText(), shown);
    QCOMPARE(entries->count(), printers.size() + 1);
    QCOMPARE(file->isEnabled(), shown == PrintDialog::pdfEntryText());
    if (!fileName.isNull())
        file->setText(fileName);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("print"))->isEnabled(), printable);
}

// The dialog lists the server's printers with its default chosen, and the PDF file last; it
// offers the printer, the file and the copies, which all reach the job, and nothing else: no
// printer properties or page set-up whose settings the sheet would not follow.
void PrintServerTest::dialogOffersOnlyWhatReachesTheJob() {
    if (!needServer())
        return;
    QVERIFY(m_server->addPdfQueue(QStringLiteral("zsecond")));
    PrintSteps steps;
    QStringList entries;
    QString current;
    QStringList buttons;
    QStringList labels;
    QString owner;
    steps.dialog = [&](PrintDialog& dialog) {
        const auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printerName"));
        for (int i = 0; printers && i < printers->count(); ++i)
            entries << printers->itemText(i);
        current = printers ? printers->currentText() : QString();
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            buttons << button->text();
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        owner = dialog.parentWidget() ? dialog.parentWidget()->objectName() : QString();
        return false;
    };
    m_owner.setObjectName(QStringLiteral("owner"));
    bool printed = true;
    QVERIFY(printThroughWindow(steps, &printed));
    m_server->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("zsecond")});
    QVERIFY(!printed); // cancelled
    QCOMPARE(entries,
             (QStringList{QStringLiteral("zfit"), QStringLiteral("zsecond"), PrintDialog::pdfEntryText()}));
    QCOMPARE(current, QStringLiteral("zfit"));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("印刷")}));
    labels.sort();
    QCOMPARE(labels, (QStringList{QStringLiteral("プリンタ(&N):"), QStringLiteral("出力ファイル(&F):"),
                                  QStringLiteral("部数(&C):")}));
    QCOMPARE(owner, QStringLiteral("owner"));
    QVERIFY(m_messages->shown.isEmpty());
}

// The learner has the dialog open when the print server stops answering, then prints: the window
// answers all along, the print ends with the silent server's message and PDF offer, and no job
// reaches the server when it answers again.
void PrintServerTest::serverStopsWhileTheDialogIsOpen() {
    if (!needServer())
        return;
    const auto pid = static_cast<pid_t>(m_server->pid());
    const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
    m_messages->answers = {AnswerNo};
    PageTable table;
    MainWindow window(table);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString job = QStringLiteral("zelk-stalled-%1").arg(QCoreApplication::applicationPid());
    window.printSteps().jobName = job;
    window.printSteps().areaHelper = AreaHelper;
    window.printSteps().printerLimitMs = 2000;
    QSignalSpy finished(&window, &MainWindow::printFinished);

    // The longest the window's event loop went without a turn, from the print's start to its end.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ping;
    connect(&ping, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ping.start(20);
    window.print();
    PrintDialog* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = window.findChild<PrintDialog*>()) && dialog->isVisible(), 10000);
    QVERIFY(dialog->isModal());
    dialog->choosePrinter(QStringLiteral("zfit"));
    ::kill(pid, SIGSTOP);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("print")), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    ping.stop();
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY2(longestGap < 1000, qPrintable(QStringLiteral("%1 ms without an event").arg(longestGap)));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, printServerSilentText());
    QCOMPARE(programChildren(), QStringList());

    ::kill(pid, SIGCONT);
    QTest::qWait(3000);
    QCOMPARE(pendingJobs(), QStringList());
    const QStringList files = QDir(PrintServer::anonymousFolder()).entryList({job + QStringLiteral("*")});
    QCOMPARE(files, QStringList());

    // Printing again is what brings a sheet.
    window.setPrintDialogStep([](PrintDialog& again) {
        again.choosePrinter(QStringLiteral("zfit"));
        return again.printer() == QStringLiteral("zfit");
    });
    window.print();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.last().first().toBool(), true);
    const QString output = m_server->waitForOutput(files, job);
    QVERIFY2(!output.isEmpty(), qPrintable(m_server->log()));
    QFile::remove(output);
}

void PrintServerTest::exitWithAJobOnItsWay_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("終了(&X) answered Yes") << false;
    QTest::newRow("the main window's close box") << true;
}

// The job waits on a server that has stopped answering when the program ends: the program says
// that it cut the print off, leaves no process and no temporary file behind, and the job never
// prints once the server answers again.
void PrintServerTest::exitWithAJobOnItsWay() {
    QFETCH(bool, closeBox);
    if (!needServer())
        return;
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const auto pid = static_cast<pid_t>(m_server->pid());
    const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
    const QString job = QStringLiteral("zelk-exit-%1").arg(QCoreApplication::applicationPid());

    StudyTables tables;
    auto switcher = std::make_unique<WindowSwitcher>(tables);
    QSignalSpy ended(switcher.get(), &WindowSwitcher::programEnded);
    switcher->start();
    switcher->opening()->tick();
    settle();
    MainWindow* main = switcher->mainWindow();
    QVERIFY(main);
    main->printSteps().jobName = job;
    main->printSteps().areaHelper = quickAreaHelper();
    main->setPrintDialogStep([pid](PrintDialog& dialog) {
        dialog.choosePrinter(QStringLiteral("zfit"));
        ::kill(pid, SIGSTOP);
        return dialog.printer() == QStringLiteral("zfit");
    });
    main->print();
    QTRY_VERIFY_WITH_TIMEOUT(programChildren().contains(QStringLiteral("lp")), 10000);
    QVERIFY(!QDir(temporary.path()).isEmpty()); // the job's PDF

    if (closeBox)
        main->close();
    else
        main->confirmExit(); // answered Yes
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
    switcher.reset();
    QCOMPARE(programChildren(), QStringList());
    QVERIFY2(
        QDir(temporary.path()).isEmpty(),
        qPrintable(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ')));
    QStringList told;
    for (const MessageRequest& message : m_messages->shown)
        told << message.text;
    const QString cut = printCancelledAtExitText(QStringLiteral("zfit"));
    QCOMPARE(told, closeBox ? QStringList{cut} : (QStringList{MainWindow::exitQuestion(), cut}));

    ::kill(pid, SIGCONT);
    QTest::qWait(3000);
    QCOMPARE(pendingJobs(), QStringList());
    QCOMPARE(QDir(PrintServer::anonymousFolder()).entryList({job + QStringLiteral("*")}), QStringList());
}

void PrintServerTest::exitRightAfterTheStart_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("終了(&X) answered Yes") << false;
    QTest::newRow("the main window's close box") << true;
}

// The program ends while panel 2 still waits for a silent server's answer: the question ends too.
void PrintServerTest::exitRightAfterTheStart() {
    QFETCH(bool, closeBox);
    SilentServer silent;
    const QString problem = silent.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    ScopedEnvironment server("CUPS_SERVER", silent.address().toUtf8());

    StudyTables tables;
    auto switcher = std::make_unique<WindowSwitcher>(tables);
    QSignalSpy ended(switcher.get(), &WindowSwitcher::programEnded);
    switcher->start();
    switcher->opening()->tick();
    settle();
    QVERIFY(switcher->mainWindow());
    QTRY_VERIFY_WITH_TIMEOUT(programChildren().contains(QStringLiteral("lpstat")), 2000);
    if (closeBox)
        switcher->mainWindow()->close();
    else
        switcher->mainWindow()->confirmExit(); // answered Yes
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 2000);
    switcher.reset();
    QCOMPARE(programChildren(), QStringList());
}

// The server ends while the dialog is open: the job is not taken, and the print says so.
void PrintServerTest::serverGoneWhileTheDialogIsOpen() {
    if (!needServer())
        return;
    PrintSteps steps;
    steps.areaHelper = AreaHelper;
    steps.dialog = [this](PrintDialog& dialog) {
        dialog.choosePrinter(QStringLiteral("zfit"));
        m_server->stop();
        return true;
    };
    bool printed = true;
    QVERIFY(printThroughWindow(steps, &printed));
    QVERIFY(!printed);
    QCOMPARE(m_messages->shown.size(), 1);
    const QString text = m_messages->shown.first().text;
    const QString lead = printRefusedText(QStringLiteral("zfit"), QString());
    QVERIFY2(text.startsWith(lead) && text.size() > lead.size(), qPrintable(text));
}

QTEST_MAIN(PrintServerTest)
#include "tst_print_server.moc"
