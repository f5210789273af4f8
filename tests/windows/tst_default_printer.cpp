/*
 * Checks how defaultPrinterName picks the printer name from a PrinterSources value, and how
 * defaultInLpstat reads lpstat's answer. Each row of nameFromItsSources sets LPDEST and PRINTER in
 * the environment only when they are non-empty. It writes the two lpoptions texts into a temporary
 * folder and gives askServer a lambda that records being called. The rows give the order of
 * sources: LPDEST, then PRINTER unless it is "lp", then the user's Default line, then the
 * system's, and only then the server. serverAsked checks that the server is asked only when no
 * earlier source names a printer.
 */
#include "windows/DefaultPrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;

// The default printer's name as the status bar shows it, from each place it can be set.
class TstDefaultPrinter : public QObject {
    Q_OBJECT

private slots:
    void nameFromItsSources_data();
    void nameFromItsSources();
    void lpstatOutput_data();
    void lpstatOutput();
};

void TstDefaultPrinter::nameFromItsSources_data() {
    QTest::addColumn<QString>("lpdest");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QByteArray>("userOptions");
    QTest::addColumn<QByteArray>("systemOptions");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("expected");
    // True in exactly the rows where no variable or file names a printer, so the lambda must stay
    // uncalled once an earlier source answers.
    QTest::addColumn<bool>("serverAsked");

    // A null array makes write() return a path without creating the file, so that source is an
    // absent lpoptions file.
    const QByteArray none;
    QTest::newRow("the server's default alone")
        << QString() << QString() << none << none << QStringLiteral("office") << QStringLiteral("office")
        << true;
    QTest::newRow("no printer anywhere")
        << QString() << QString() << none << none << QString() << QString() << true;
    QTest::newRow("LPDEST first") << QStringLiteral("laser") << QStringLiteral("inkjet")
                                  << QByteArray("Default mine\n") << none << QStringLiteral("office")
                                  << QStringLiteral("laser") << false;
    QTest::newRow("PRINTER next") << QString() << QStringLiteral("inkjet") << QByteArray("Default mine\n")
                                  << none << QStringLiteral("office") << QStringLiteral("inkjet") << false;
    QTest::newRow("PRINTER=lp is no choice") << QString() << QStringLiteral("lp") << none << none
                                             << QStringLiteral("office") << QStringLiteral("office") << true;
    // The Dest line is skipped. The Default value keeps the instance after the slash and drops the
    // options after the space, so the result is "mine/draft", and the system file is never
    // reached.
    QTest::newRow("user's lpoptions before the system's")
        << QString() << QString() << QByteArray("Dest other duplex=yes\nDefault mine/draft sides=two\n")
        << QByteArray("Default shared\n") << QStringLiteral("office") << QStringLiteral("mine/draft")
        << false;
    // The user file has no Default line, so the system file answers. Its keyword is lower case and
    // followed by two spaces, so the match ignores case and runs of blanks.
    QTest::newRow("system lpoptions") << QString() << QString() << QByteArray("Dest mine copies=2\n")
                                      << QByteArray("# set by the administrator\ndefault  shared\n")
                                      << QStringLiteral("office") << QStringLiteral("shared") << false;
    // A '#' line is a comment even when it starts with the keyword, so the server's name is used.
    QTest::newRow("a commented Default is none")
        << QString() << QString() << QByteArray("#Default old\n") << none << QStringLiteral("office")
        << QStringLiteral("office") << true;
    // With CR LF line ends, the first Default wins and its CR is not part of the name. The
    // server's empty answer is never asked for.
    QTest::newRow("first Default line counts")
        << QString() << QString() << QByteArray("Default first\r\nDefault second\r\n") << none << QString()
        << QStringLiteral("first") << false;
}

void TstDefaultPrinter::nameFromItsSources() {
    QFETCH(QString, lpdest);
    QFETCH(QString, printer);
    QFETCH(QByteArray, userOptions);
    QFETCH(QByteArray, systemOptions);
    QFETCH(QString, server);
    QFETCH(QString, expected);
    QFETCH(bool, serverAsked);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto write = [&dir](const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        // Only a null array skips the file. An empty but non-null array would create an empty
        // file.
        if (text.isNull())
            return path; // a file that does not exist
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qWarning("cannot write %s", qPrintable(path));
        return path;
    };
    PrinterSources sources;
    if (!lpdest.isEmpty())
        sources.environment.insert(QStringLiteral("LPDEST"), lpdest);
    if (!printer.isEmpty())
        sources.environment.insert(QStringLiteral("PRINTER"), printer);
    sources.userOptionsFile = write(QStringLiteral("user-lpoptions"), userOptions);
    sources.systemOptionsFile = write(QStringLiteral("system-lpoptions"), systemOptions);
    bool asked = false;
    // server is captured by value and asked by reference, so the check after the call sees whether
    // defaultPrinterName used the lambda.
    sources.askServer = [&asked, server] {
        asked = true;
        return server;
    };

    QCOMPARE(defaultPrinterName(sources), expected);
    QCOMPARE(asked, serverAsked);
}

void TstDefaultPrinter::lpstatOutput_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("expected");
    // The name is the text after "system default destination: " up to the line end.
    QTest::newRow("a default") << QByteArray("system default destination: office\n")
                               << QStringLiteral("office");
    // An instance after a slash stays part of the name.
    QTest::newRow("an instance") << QByteArray("system default destination: office/duplex\n")
                                 << QStringLiteral("office/duplex");
    // lpstat's sentence for no default gives an empty name, the same as empty output from a
    // missing server.
    QTest::newRow("none") << QByteArray("no system default destination\n") << QString();
    QTest::newRow("nothing at all (no server)") << QByteArray() << QString();
}

void TstDefaultPrinter::lpstatOutput() {
    QFETCH(QByteArray, output);
    QFETCH(QString, expected);
    QCOMPARE(defaultInLpstat(output), expected);
}

QTEST_GUILESS_MAIN(TstDefaultPrinter)
#include "tst_default_printer.moc"
