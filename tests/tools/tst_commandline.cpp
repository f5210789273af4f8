// A command line as the shell gives it: an option's value that names a file keeps the shell's bytes
// in every form the option may take, so a name in code page 932 bytes is written under that name.

#include "tools/CommandLine.h"

#include <QTest>
#include <vector>

using namespace zelk;
using namespace Qt::StringLiterals;

using Arguments = QList<QByteArray>;

namespace {

// Code page 932 bytes whose first byte cannot start a UTF-8 sequence, so the name exists only as
// these bytes.
const QByteArray Cp932Name = "\x91\xe6"
                             "1\x89\xdb.tsv"; // 第1課.tsv

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void fileValueKeepsTheShellsBytes_data();
    void fileValueKeepsTheShellsBytes();
};

void CommandLineTest::fileValueKeepsTheShellsBytes_data() {
    QTest::addColumn<Arguments>("arguments"); // after "zelkora-cards export"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Both the code page 932 rows and the UTF-8 row expect this text, so the text form decodes
    // either encoding.
    const QString shown = u"第1課.tsv"_s;
    QTest::newRow("-o VALUE") << Arguments{"a.dat", "-o", Cp932Name} << Cp932Name << shown;
    QTest::newRow("-oVALUE") << Arguments{"-o" + Cp932Name, "a.dat"} << Cp932Name << shown;
    QTest::newRow("-o=VALUE") << Arguments{"-o=" + Cp932Name, "a.dat"} << Cp932Name << shown;
    QTest::newRow("--output VALUE") << Arguments{"--output", Cp932Name, "a.dat"} << Cp932Name << shown;
    QTest::newRow("--output=VALUE") << Arguments{"a.dat", "--output=" + Cp932Name} << Cp932Name << shown;
    // -qo takes q as a flag and the rest of the argument after o as the value.
    QTest::newRow("run together with a flag") << Arguments{"-qo" + Cp932Name, "a.dat"} << Cp932Name << shown;
    // With two outputs the last one wins, even across the -o and --output= forms.
    QTest::newRow("the last of two") << Arguments{"-o", "first.tsv", "a.dat", "--output=" + Cp932Name}
                                     << Cp932Name << shown;
    // --title takes the first -o as its value, so only the second -o is the output option.
    QTest::newRow("after another option's value that reads as -o")
        << Arguments{"--title", "-o", "-o", Cp932Name, "a.dat"} << Cp932Name << shown;
    // After -- the -ofirst.tsv argument is positional and does not replace the earlier value.
    QTest::newRow("not after --") << Arguments{"-o", Cp932Name, "--", "-ofirst.tsv"} << Cp932Name << shown;
    QTest::newRow("UTF-8") << Arguments{"-o", u"第1課.tsv"_s.toUtf8(), "a.dat"} << u"第1課.tsv"_s.toUtf8()
                           << shown;
    // Bytes that read as neither encoding come back unchanged, and the text shows the byte as
    // \xFF.
    QTest::newRow("neither UTF-8 nor code page 932")
        << Arguments{"--output=\xff.tsv", "a.dat"} << QByteArray("\xff.tsv") << u"\\xFF.tsv"_s;
    // Without the option, both forms are empty.
    QTest::newRow("not given") << Arguments{"a.dat"} << QByteArray() << QString();
}

void CommandLineTest::fileValueKeepsTheShellsBytes() {
    QFETCH(Arguments, arguments);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    // As main() hands a command its arguments: the program and the command as one, then the rest.
    Arguments argv{"zelkora-cards", "export"};
    argv += arguments;
    // Pointers into argv's own byte arrays, laid out like main's argv; argv outlives the call.
    std::vector<char*> pointers;
    for (QByteArray& argument : argv)
        pointers.push_back(argument.data());
    const QStringList given = CommandLine::takeArguments(int(pointers.size()), pointers.data());
    QStringList parsed = given.mid(2);
    parsed.prepend(u"zelkora-cards export"_s);

    CommandLine commandLine(u"export"_s, "");
    const QCommandLineOption output({u"o"_s, u"output"_s}, QString(), u"OUT"_s);
    const QCommandLineOption title(u"title"_s, QString(), u"T"_s);
    const QCommandLineOption quiet(u"q"_s);
    commandLine.addOptions({output, title, quiet});
    // nullopt here means parse found nothing to report.
    QCOMPARE(commandLine.parse(parsed), std::nullopt);

    // The parser saw only text, yet fileValue must give back the shell's bytes for every form of
    // the option.
    const FileName value = commandLine.fileValue(output);
    QCOMPARE(value.bytes(), bytes);
    QCOMPARE(value.text(), text);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
