// Whole-file reads of data and working files: what comes back, and what is refused.

#include "core/TextFiles.h"
#include "support/ChildProcess.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace zelk;
using namespace zelk::test;

class TextFilesTest : public QObject {
    Q_OBJECT

private slots:
    void readFailures();
    void refusedFiles_data();
    void refusedFiles();
    void unreadableFile();
};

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

void TextFilesTest::refusedFiles_data() {
    // How a reader meets a name that is not a data file; `make` builds it in the folder.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("通常のファイルではありません");
    QTest::newRow("link to a device")
        << QStringLiteral("link to device") << QStringLiteral("通常のファイルではありません");
    QTest::newRow("named pipe with no writer")
        << QStringLiteral("pipe") << QStringLiteral("通常のファイルではありません");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("フォルダ");
    QTest::newRow("over the size limit") << QStringLiteral("large") << QStringLiteral("64 MB");
    QTest::newRow("dangling link") << QStringLiteral("dangling link") << QStringLiteral("開けません");
}

void TextFilesTest::refusedFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("x.dat"));
    if (kind == QStringLiteral("device")) {
        path = QStringLiteral("/dev/zero");
    } else if (kind == QStringLiteral("link to device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QStringLiteral("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x.dat")));
    } else if (kind == QStringLiteral("large")) {
        QFile file(path); // sparse: takes no room on the disk
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(MaxTextFileBytes + 1));
    } else if (kind == QStringLiteral("dangling link")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
    }
    // Returns at once, with the reason and no bytes; the shared opener says the same.
    const FileBytes read = readFileBytes(path);
    QVERIFY(!read.ok());
    QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    QVERIFY(read.bytes.isEmpty());
    QFile file;
    QVERIFY(!openTextFile(file, path));
    QVERIFY(!file.isOpen());
}

void TextFilesTest::unreadableFile() {
    // A data file that exists but that the user may not read; run as a user for whom modes hold.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("secret.dat"));
    writeBytes(path, "a\r\n");
    QVERIFY(handToChildUser(path, 0000));
    QVERIFY(handToChildUser(dir.path(), 0755));
    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            const FileBytes read = readFileBytes(path);
            return !read.ok() && read.bytes.isEmpty() ? 0 : 1;
        },
        limits);
    QCOMPARE(status, 0);
}

QTEST_GUILESS_MAIN(TextFilesTest)
#include "tst_textfiles.moc"
