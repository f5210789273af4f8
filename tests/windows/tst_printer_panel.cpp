#include "core/PageTable.h"
#include "support/PrintServer.h"
#include "support/StandInLpstat.h"
#include "windows/study/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace zelk;
using namespace zelk::test;

// The main window's status-bar panel that names the default printer.
class PrinterPanelTest : public QObject {
    Q_OBJECT

private slots:
    // First: no server has answered in this process yet.
    void unconfirmedNameIsNotShown_data();
    void unconfirmedNameIsNotShown();
    void mainWindowDoesNotWaitForTheServer();
};

void PrinterPanelTest::unconfirmedNameIsNotShown_data() {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("settled");
    QTest::newRow("a server that takes the connection and never answers")
        << true << QStringLiteral("通常使うプリンタ：（確認中）");
    QTest::newRow("no server at the address") << false << QStringLiteral("通常使うプリンタ：（なし）");
}

// PRINTER names a queue: panel 2 does not show it before the print server has confirmed it, and
// a silent server confirms nothing, also once the question's time is up.
void PrinterPanelTest::unconfirmedNameIsNotShown() {
    QFETCH(bool, silent);
    QFETCH(QString, settled);
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty())
        QSKIP("the print server's client lpstat is not installed");
    SilentServer server;
    if (silent) {
        const QString problem = server.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // Port 1 of the loopback address: nothing listens there.
    ScopedEnvironment address("CUPS_SERVER", silent ? server.address().toUtf8() : QByteArray("127.0.0.1:1"));
    ScopedEnvironment printer("PRINTER", "NoSuchQueue");
    ScopedEnvironment lpdest("LPDEST", "");
    PageTable table;
    MainWindow window(table);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusBar1_panel2"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("通常使うプリンタ：（確認中）"));
    // Past the 3 s the question may take.
    QTest::qWait(silent ? 4000 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(panel->text(), settled, 5000);
    QVERIFY(!panel->text().contains(QStringLiteral("NoSuchQueue")));
}

// A print server that takes its time: the main window opens and answers at once, and panel 2
// names the default printer once the server has told it.
void PrinterPanelTest::mainWindowDoesNotWaitForTheServer() {
    const QByteArray lpdest = qgetenv("LPDEST");
    const QByteArray printer = qgetenv("PRINTER");
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    StandInLpstat standIn("scheduler is running\nsystem default destination: slowoffice\n", true);
    PageTable table;
    {
        MainWindow window(table);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusBar1_panel2"));
        QVERIFY(panel);
        // The window is up while the server still has not answered.
        QVERIFY(panel->text() != QStringLiteral("通常使うプリンタ：slowoffice"));
        QVERIFY(panel->text().startsWith(QStringLiteral("通常使うプリンタ：")));
        standIn.open();
        QTRY_COMPARE_WITH_TIMEOUT(panel->text(), QStringLiteral("通常使うプリンタ：slowoffice"), 10000);
    }
    {
        // The next opening shows the answer at once, and asks again.
        MainWindow window(table);
        auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusBar1_panel2"));
        QVERIFY(panel);
        QCOMPARE(panel->text(), QStringLiteral("通常使うプリンタ：slowoffice"));
    }
    {
        // A server with no default: "（なし）".
        StandInLpstat none("scheduler is running\nno system default destination\n");
        MainWindow window(table);
        auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusBar1_panel2"));
        QVERIFY(panel);
        QTRY_COMPARE_WITH_TIMEOUT(panel->text(), QStringLiteral("通常使うプリンタ：（なし）"), 10000);
    }
    if (!lpdest.isNull())
        qputenv("LPDEST", lpdest);
    if (!printer.isNull())
        qputenv("PRINTER", printer);
}

QTEST_MAIN(PrinterPanelTest)
#include "tst_printer_panel.moc"
