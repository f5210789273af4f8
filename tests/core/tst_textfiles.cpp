// Whole-file reads and writes of the working files: what is on the disk afterwards.

#include "core/TextFiles.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;
using namespace zelk::test;

class TextFilesTest : public QObject {
    Q_OBJECT

private slots:
    void overwrite_data();
    void overwrite();
    void writeOnlyFile();
    void folderInThePlace();
    void append();
    void readFailures();
};

void TextFilesTest::overwrite_data() {
    QTest::addColumn<QByteArray>("before"); // empty with `exists` false: no file yet
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("new file") << QByteArray() << false << QByteArray("a\r\nb");
    QTest::newRow("empty file") << QByteArray() << true << QByteArray("a\r\nb");
    QTest::newRow("longer file") << QByteArray(5000, 'x') << true << QByteArray("a\r\nb");
    QTest::newRow("shorter file") << QByteArray("yy") << true << QByteArray(3000, 'z');
    QTest::newRow("same length") << QByteArray("0123") << true << QByteArray("abcd");
    QTest::newRow("nothing over something") << QByteArray("old") << true << QByteArray();
}

void TextFilesTest::overwrite() {
    QFETCH(QByteArray, before);
    QFETCH(bool, exists);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bytesPath = dir.filePath(QStringLiteral("bytes"));
    const QString textPath = dir.filePath(QStringLiteral("text"));
    if (exists) {
        writeBytes(bytesPath, before);
        writeBytes(textPath, before);
    }
    QVERIFY(writeFileBytes(bytesPath, text));
    QCOMPARE(readBytes(bytesPath), text);
    QVERIFY(writeTextAndCrLf(textPath, text));
    QCOMPARE(readBytes(textPath), text + "\r\n");
}

void TextFilesTest::writeOnlyFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kpri.da1"));
    writeBytes(path, QByteArray(100, 'x'));
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    QVERIFY(writeTextAndCrLf(path, "ab"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(readBytes(path), QByteArray("ab\r\n"));
}

void TextFilesTest::folderInThePlace() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kpri.da1")));
    const QString path = dir.filePath(QStringLiteral("kpri.da1"));
    const Result bytes = writeFileBytes(path, "x");
    QVERIFY(!bytes);
    QVERIFY(!bytes.message().isEmpty());
    QVERIFY(!writeTextAndCrLf(path, "x"));
    QVERIFY(!appendFileBytes(path, "x"));
    QVERIFY(QFileInfo(path).isDir());
}

void TextFilesTest::append() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kpri.da0"));
    QVERIFY(appendFileBytes(path, "one\r\n")); // created when missing
    QVERIFY(appendFileBytes(path, "two\r\n"));
    QCOMPARE(readBytes(path), QByteArray("one\r\ntwo\r\n"));
}

void TextFilesTest::readFailures() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FileBytes missing = readFileBytes(dir.filePath(QStringLiteral("missing.dat")));
    QVERIFY(!missing.ok());
    QVERIFY(missing.bytes.isEmpty());
    const FileBytes folder = readFileBytes(dir.path());
    QVERIFY(!folder.ok());
    QVERIFY(folder.error.contains(QStringLiteral("フォルダ")));
    writeBytes(dir.filePath(QStringLiteral("a.dat")), "a\r\n");
    const FileBytes file = readFileBytes(dir.filePath(QStringLiteral("a.dat")));
    QVERIFY(file.ok());
    QCOMPARE(file.bytes, QByteArray("a\r\n"));
}

QTEST_GUILESS_MAIN(TextFilesTest)
#include "tst_textfiles.moc"
