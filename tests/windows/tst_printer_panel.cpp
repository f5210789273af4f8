#include "core/PageTable.h"
#include "support/StandInLpstat.h"
#include "windows/study/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace zelk;
using namespace zelk::test;

// The main window's status-bar panel that names the default printer.
class PrinterPanelTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowDoesNotWaitForTheServer();
};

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
