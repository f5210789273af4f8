/*
 * Checks how the default printer's name is found. defaultPrinterName reads a PrinterSources made
 * of environment variables and two lpoptions files. defaultInLpstat and printersInLpstat parse
 * lpstat output. PrintServerQuery knows the local name as soon as it starts, then emits finished
 * once with an outcome and possibly a new name. Each data-driven slot pairs a _data function that
 * adds rows with a body that fetches one row, so each row runs as its own case.
 */
#include "print/DefaultPrinter.h"
#include "support/StandInLpstat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;
using namespace zelk::test;

// The default printer's name as the status bar shows it, from each place it can be set, and the
// print server's own answer, which no window waits for.
class DefaultPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void nameFromItsSources_data();
    void nameFromItsSources();
    void lpstatOutput_data();
    void lpstatOutput();
    void queuesInLpstat_data();
    void queuesInLpstat();
    void serverAnswer_data();
    void serverAnswer();
    void silentServerRunsOutOfTime();
    void withoutLpstatTheLocalNameStays();
};

// Each row gives LPDEST, PRINTER, the user and system lpoptions contents and the expected name. As
// the rows show, LPDEST beats PRINTER, PRINTER beats the user's Default line, and the user's
// Default line beats the system's.
void DefaultPrinterTest::nameFromItsSources_data() {
    QTest::addColumn<QString>("lpdest");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QByteArray>("userOptions");
    QTest::addColumn<QByteArray>("systemOptions");
    QTest::addColumn<QString>("expected");

    // Empty: the local sources name nothing and only the print server can tell.
    const QByteArray none;
    QTest::newRow("no printer anywhere") << QString() << QString() << none << none << QString();
    QTest::newRow("LPDEST first") << QStringLiteral("laser") << QStringLiteral("inkjet")
                                  << QByteArray("Default mine\n") << none << QStringLiteral("laser");
    QTest::newRow("PRINTER next") << QString() << QStringLiteral("inkjet") << QByteArray("Default mine\n")
                                  << none << QStringLiteral("inkjet");
    // PRINTER set to lp yields no name rather than lp, and nothing else in this row names one.
    QTest::newRow("PRINTER=lp is no choice")
        << QString() << QStringLiteral("lp") << none << none << QString();
    // Only the Default line counts: the earlier Dest line is skipped and the text after the first
    // blank is dropped. So "Default mine/draft sides=two" gives "mine/draft", and the system file
    // is never reached.
    QTest::newRow("user's lpoptions before the system's")
        << QString() << QString() << QByteArray("Dest other duplex=yes\nDefault mine/draft sides=two\n")
        << QByteArray("Default shared\n") << QStringLiteral("mine/draft");
    // The user file has no Default line, so the system file decides. Its comment line is skipped,
    // and the lowercase keyword followed by two blanks still matches, giving "shared".
    QTest::newRow("system lpoptions")
        << QString() << QString() << QByteArray("Dest mine copies=2\n")
        << QByteArray("# set by the administrator\ndefault  shared\n") << QStringLiteral("shared");
    QTest::newRow("a commented Default is none")
        << QString() << QString() << QByteArray("#Default old\n") << none << QString();
    // With CRLF endings the carriage return must not stay in the name, and a second Default line
    // does not replace the first.
    QTest::newRow("first Default line counts")
        << QString() << QString() << QByteArray("Default first\r\nDefault second\r\n") << none
        << QStringLiteral("first");
}

void DefaultPrinterTest::nameFromItsSources() {
    QFETCH(QString, lpdest);
    QFETCH(QString, printer);
    QFETCH(QByteArray, userOptions);
    QFETCH(QByteArray, systemOptions);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A null QByteArray, as in the rows that use none, leaves the file missing but still returns
    // its path. The sources therefore always name both files, and the code must cope with one that
    // cannot be opened.
    auto write = [&dir](const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        if (text.isNull())
            return path; // a file that does not exist
        QFile file(path);
        // A failed write only warns; the comparison below then reports the wrong name.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qWarning("cannot write %s", qPrintable(path));
        return path;
    };
    // Only the variables the row gives are inserted here, whereas serverAnswer starts from the
    // whole process environment.
    PrinterSources sources;
    if (!lpdest.isEmpty())
        sources.environment.insert(QStringLiteral("LPDEST"), lpdest);
    if (!printer.isEmpty())
        sources.environment.insert(QStringLiteral("PRINTER"), printer);
    sources.userOptionsFile = write(QStringLiteral("user-lpoptions"), userOptions);
    sources.systemOptionsFile = write(QStringLiteral("system-lpoptions"), systemOptions);

    QCOMPARE(defaultPrinterName(sources), expected);
}

// defaultInLpstat takes the name after the default-destination line, instance suffix included.
// Output with no such line, or no output at all, yields an empty name.
void DefaultPrinterTest::lpstatOutput_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a default") << QByteArray("system default destination: office\n")
                               << QStringLiteral("office");
    QTest::newRow("an instance") << QByteArray("system default destination: office/duplex\n")
                                 << QStringLiteral("office/duplex");
    QTest::newRow("none") << QByteArray("no system default destination\n") << QString();
    QTest::newRow("nothing at all (no server)") << QByteArray() << QString();
}

void DefaultPrinterTest::lpstatOutput() {
    QFETCH(QByteArray, output);
    QFETCH(QString, expected);
    QCOMPARE(defaultInLpstat(output), expected);
}

// printersInLpstat keeps the first word of each queue line, accepting or not, in output order.
// Scheduler lines, default lines and tab-indented reason lines add nothing.
void DefaultPrinterTest::queuesInLpstat_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("with the scheduler's and the default's lines")
        << QByteArray("scheduler is running\nsystem default destination: office\n"
                      "office accepting requests since Sun 13 Dec 2026 10:00:00 UTC\n"
                      "lab accepting requests since Sun 13 Dec 2026 10:01:00 UTC\n")
        << QStringList{QStringLiteral("office"), QStringLiteral("lab")};
    QTest::newRow("a queue that rejects jobs, with its reason line")
        << QByteArray("shut not accepting requests since Sun 13 Dec 2026 10:00:00 UTC -\n"
                      "\tRejecting Jobs\nopen accepting requests since Sun 13 Dec 2026\n")
        << QStringList{QStringLiteral("shut"), QStringLiteral("open")};
    // A name made of non-ASCII bytes and one starting with a dash both pass through unchanged as
    // the first word.
    QTest::newRow("Japanese and leading-dash names")
        << QByteArray("\xe8\x81\xb7\xe5\x93\xa1\xe5\xae\xa4 accepting requests since Sun 13 Dec 2026\n"
                      "-dash accepting requests since Sun 13 Dec 2026\n")
        << QStringList{QStringLiteral("職員室"), QStringLiteral("-dash")};
    QTest::newRow("no queues") << QByteArray("scheduler is running\nno system default destination\n")
                               << QStringList();
}

void DefaultPrinterTest::queuesInLpstat() {
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    QCOMPARE(printersInLpstat(output), expected);
}

// What the print server's client says decides, once it says it: it names only a destination that
// exists, so a local name it does not confirm goes.
void DefaultPrinterTest::serverAnswer_data() {
    // The outcome column holds the enum as an int, which serverAnswer casts for comparison.
    QTest::addColumn<QString>("localName");
    QTest::addColumn<QByteArray>("lpstat");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("expected");

    const auto answered = static_cast<int>(PrintServerQuery::Outcome::Answered);
    const auto notRunning = static_cast<int>(PrintServerQuery::Outcome::NotRunning);
    QTest::newRow("the server's default")
        << QString() << QByteArray("scheduler is running\nsystem default destination: office\n") << answered
        << QStringLiteral("office");
    QTest::newRow("an lpoptions name the server keeps")
        << QStringLiteral("mine/draft")
        << QByteArray("scheduler is running\nsystem default destination: mine/draft\n") << answered
        << QStringLiteral("mine/draft");
    // The server answered with no default, so the local name "gone" is dropped and the name ends
    // empty.
    QTest::newRow("a deleted queue named as the default")
        << QStringLiteral("gone") << QByteArray("scheduler is running\nno system default destination\n")
        << answered << QString();
    // An lpstat error line about PRINTER still counts as an answer and carries no default line, so
    // the name ends empty.
    QTest::newRow("PRINTER names a queue that does not exist")
        << QStringLiteral("NoSuchQueue")
        << QByteArray("scheduler is running\nlpstat: error - PRINTER environment variable names "
                      "non-existent destination \"NoSuchQueue\".\n")
        << answered << QString();
    QTest::newRow("no default at all")
        << QString() << QByteArray("scheduler is running\nno system default destination\n") << answered
        << QString();
    // NotRunning is the one outcome among these rows that keeps the local name.
    QTest::newRow("no server: the local name stays")
        << QStringLiteral("laser") << QByteArray("scheduler is not running\n") << notRunning
        << QStringLiteral("laser");
}

void DefaultPrinterTest::serverAnswer() {
    QFETCH(QString, localName);
    QFETCH(QByteArray, lpstat);
    QFETCH(int, outcome);
    QFETCH(QString, expected);

    StandInLpstat standIn(lpstat);
    PrinterSources sources;
    // The query gets the whole process environment, with PRINTER overridden only when the row
    // names a local printer.
    sources.environment = QProcessEnvironment::systemEnvironment();
    if (!localName.isEmpty())
        sources.environment.insert(QStringLiteral("PRINTER"), localName);
    PrintServerQuery query;
    QSignalSpy finished(&query, &PrintServerQuery::finished);
    query.start(sources);
    QCOMPARE(query.defaultName(), localName); // known at once, before the server answers
    // Ten seconds is an upper bound: finished must arrive within it and, as checked below, exactly
    // once.
    QVERIFY(finished.wait(10000));
    QCOMPARE(static_cast<int>(query.outcome()), outcome);
    QCOMPARE(query.defaultName(), expected);
    QCOMPARE(finished.size(), 1);
    // Only an answered query is compared with rememberedDefaultPrinter, which must then hold the
    // same name, even an empty one.
    if (outcome == static_cast<int>(PrintServerQuery::Outcome::Answered))
        QCOMPARE(rememberedDefaultPrinter(), std::optional<QString>(expected));
}

void DefaultPrinterTest::silentServerRunsOutOfTime() {
    StandInLpstat standIn("scheduler is running\nsystem default destination: late\n", true);
    PrinterSources sources;
    sources.environment = QProcessEnvironment::systemEnvironment();
    sources.environment.insert(QStringLiteral("LPDEST"), QStringLiteral("laser"));
    PrintServerQuery query;
    // With a 300 ms limit, finishing in under 5 s shows that the limit ended the query rather than
    // the 10 s wait. The LPDEST name stays because no answer came.
    query.setTimeLimit(300);
    QSignalSpy finished(&query, &PrintServerQuery::finished);
    QElapsedTimer clock;
    clock.start();
    query.start(sources);
    QVERIFY(finished.wait(10000));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(query.outcome(), PrintServerQuery::Outcome::Silent);
    QCOMPARE(query.defaultName(), QStringLiteral("laser"));
}

void DefaultPrinterTest::withoutLpstatTheLocalNameStays() {
    QTemporaryDir empty;
    // PATH points at an empty directory so that no lpstat can be found, giving NoClient. The old
    // value is restored before QVERIFY, because QVERIFY returns on failure and would otherwise
    // leave PATH changed for later slots.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    PrinterSources sources;
    sources.environment.insert(QStringLiteral("PRINTER"), QStringLiteral("inkjet"));
    PrintServerQuery query;
    QSignalSpy finished(&query, &PrintServerQuery::finished);
    query.start(sources);
    const bool answered = finished.wait(10000);
    qputenv("PATH", path);
    QVERIFY(answered);
    QCOMPARE(query.outcome(), PrintServerQuery::Outcome::NoClient);
    QCOMPARE(query.defaultName(), QStringLiteral("inkjet"));
}

// QTEST_MAIN builds the application object before the slots run, and QSignalSpy::wait spins its
// event loop.
QTEST_MAIN(DefaultPrinterTest)
#include "tst_default_printer.moc"
