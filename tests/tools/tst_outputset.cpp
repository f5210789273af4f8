// A set of output files: refused names stop it before any write, and a write that fails part-way
// takes back the files the set created.

#include "tools/OutputSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;
using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class OutputSetTest : public QObject {
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void inputsAreNeverReplaced();
    void writesEveryFile();
    void failedWriteTakesBackCreatedFiles();
    void linksAreRefused_data();
    void linksAreRefused();
    void nameTakenAfterTheCheckFailsTheSet_data();
    void nameTakenAfterTheCheckFailsTheSet();
};

void OutputSetTest::refusals_data() {
    QTest::addColumn<bool>("replaceExisting");
    QTest::addColumn<QStringList>("refused"); // names, in the order of the set

    QTest::newRow("without --force") << false << QStringList{u"old.dat"_s, u"folder.dat"_s};
    QTest::newRow("with --force") << true << QStringList{u"folder.dat"_s};
}

void OutputSetTest::refusals() {
    QFETCH(bool, replaceExisting);
    QFETCH(QStringList, refused);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(u"old.dat"_s), "old\r\n");
    QVERIFY(QDir(dir.path()).mkdir(u"folder.dat"_s));
    OutputSet set;
    for (const QString& name : {u"new.dat"_s, u"old.dat"_s, u"folder.dat"_s})
        set.add(dir.filePath(name), "new\r\n");

    const QStringList refusals = set.refusals(replaceExisting);
    QCOMPARE(refusals.size(), refused.size());
    for (qsizetype i = 0; i < refused.size(); ++i)
        QVERIFY2(refusals.at(i).contains(dir.filePath(refused.at(i))), qPrintable(refusals.at(i)));
    QVERIFY(!QFile::exists(dir.filePath(u"new.dat"_s)));
    QCOMPARE(readFile(dir.filePath(u"old.dat"_s)), QByteArray("old\r\n"));
}

void OutputSetTest::inputsAreNeverReplaced() {
    // Even with --force an output may not be one of the command's inputs, under another name or
    // through a link: `export a.dat -o a.dat --force` would replace the cards with a list.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString input = dir.filePath(u"cards.dat"_s);
    writeFile(input, "cards\r\n");
    QVERIFY(QFile::link(input, dir.filePath(u"link.dat"_s)));
    OutputSet set;
    set.add(dir.path() + u"/./cards.dat"_s, "list\n");
    set.add(dir.filePath(u"link.dat"_s), "list\n");
    set.add(dir.filePath(u"other.dat"_s), "list\n");

    const QStringList refusals = set.refusals(true, {input});
    QCOMPARE(refusals.size(), 2);
    for (const QString& refusal : refusals)
        QVERIFY2(refusal.contains(u"「%1」と同じファイルです"_s.arg(input)), qPrintable(refusal));
    QCOMPARE(readFile(input), QByteArray("cards\r\n"));
}

void OutputSetTest::writesEveryFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(u"b.dat"_s), "old b\r\n");
    OutputSet set;
    set.add(dir.filePath(u"a.dat"_s), "A\r\n");
    set.add(dir.filePath(u"b.dat"_s), "B\r\n");
    QVERIFY(set.write(true).ok());
    QCOMPARE(readFile(dir.filePath(u"a.dat"_s)), QByteArray("A\r\n"));
    QCOMPARE(readFile(dir.filePath(u"b.dat"_s)), QByteArray("B\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"a.dat"_s, u"b.dat"_s}));
}

// The third file's folder is missing, so its write fails after two have been written: the new
// first file is removed, the replaced second one keeps its new bytes and is named.
void OutputSetTest::failedWriteTakesBackCreatedFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(u"b.dat"_s), "old b\r\n");
    OutputSet set;
    set.add(dir.filePath(u"a.dat"_s), "A\r\n");
    set.add(dir.filePath(u"b.dat"_s), "B\r\n");
    set.add(dir.filePath(u"missing/c.dat"_s), "C\r\n");
    QVERIFY(set.refusals(true).isEmpty());

    const Result result = set.write(true);
    QVERIFY(!result.ok());
    const QString message = result.message();
    QVERIFY2(message.contains(u"「%1」を書き込めません"_s.arg(dir.filePath(u"missing/c.dat"_s))),
             qPrintable(message));
    QVERIFY2(message.contains(u"「%1」は削除しました"_s.arg(dir.filePath(u"a.dat"_s))), qPrintable(message));
    QVERIFY2(
        message.contains(u"--force で置き換えた「%1」は新しい内容のままです"_s.arg(dir.filePath(u"b.dat"_s))),
        qPrintable(message));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"b.dat"_s});
    QCOMPARE(readFile(dir.filePath(u"b.dat"_s)), QByteArray("B\r\n"));
}

void OutputSetTest::linksAreRefused_data() {
    QTest::addColumn<QString>("target"); // what the planted link points to, from the output folder
    QTest::addColumn<bool>("replaceExisting");
    for (bool force : {false, true}) {
        const char* suffix = force ? ", --force" : "";
        QTest::addRow("archive link%s", suffix) << u"../home/.bashrc"_s << force;
        QTest::addRow("dangling link%s", suffix) << u"../home/.bash_profile"_s << force;
        QTest::addRow("absolute link%s", suffix) << u"ABS/home/.bashrc"_s << force;
    }
}

void OutputSetTest::linksAreRefused() {
    // A link planted at an output name is refused by name, with or without --force; the file it
    // points to stays as it was, or missing.
    QFETCH(QString, target);
    QFETCH(bool, replaceExisting);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(u"home"_s) && QDir(dir.path()).mkpath(u"out"_s));
    const QString victim = dir.filePath(u"home/.bashrc"_s);
    writeFile(victim, "victim\n");
    const QString link = dir.filePath(u"out/words-01.dat"_s);
    QVERIFY(QFile::link(QString(target).replace(u"ABS"_s, dir.path()), link));
    OutputSet set;
    set.add(link, "cards\r\n");

    const QStringList refusals = set.refusals(replaceExisting);
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().contains(u"「%1」はシンボリックリンクです"_s.arg(link)),
             qPrintable(refusals.first()));
    // The writer refuses it too, should a link appear after the check.
    QVERIFY(!set.write(replaceExisting).ok());
    QCOMPARE(readFile(victim), QByteArray("victim\n"));
    QVERIFY(!QFile::exists(dir.filePath(u"home/.bash_profile"_s)));
    QVERIFY(QFileInfo(link).isSymLink());
}

void OutputSetTest::nameTakenAfterTheCheckFailsTheSet_data() {
    QTest::addColumn<bool>("plantLink"); // false: a plain file appears
    QTest::newRow("link appears") << true;
    QTest::newRow("file appears") << false;
}

void OutputSetTest::nameTakenAfterTheCheckFailsTheSet() {
    // Without --force every name is free at the check; a classmate then takes the second one. The
    // set fails, what took the name stays as it was, and the first file is taken back.
    QFETCH(bool, plantLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString victim = dir.filePath(u".bashrc"_s);
    writeFile(victim, "victim\n");
    QVERIFY(QDir(dir.path()).mkdir(u"out"_s));
    OutputSet set;
    for (const QString& name : {u"words-01.dat"_s, u"words-02.dat"_s, u"words-03.dat"_s})
        set.add(dir.filePath(u"out/"_s + name), "cards\r\n");
    QVERIFY(set.refusals(false).isEmpty());

    const QString taken = dir.filePath(u"out/words-02.dat"_s);
    if (plantLink)
        QVERIFY(QFile::link(victim, taken));
    else
        writeFile(taken, "classmate\r\n");
    const Result result = set.write(false);
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(taken), qPrintable(result.message()));
    QCOMPARE(readFile(victim), QByteArray("victim\n"));
    QCOMPARE(readFile(taken), plantLink ? QByteArray("victim\n") : QByteArray("classmate\r\n"));
    QCOMPARE(QDir(dir.filePath(u"out"_s))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"words-02.dat"_s});
}

QTEST_GUILESS_MAIN(OutputSetTest)
#include "tst_outputset.moc"
