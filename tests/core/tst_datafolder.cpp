// Paths in the data folder and the existence test of the shuffle.

#include "core/DataFolder.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

using namespace zelk;

class DataFolderTest : public QObject {
    Q_OBJECT

private slots:
    void workingFileNames();
    void dataPath_data();
    void dataPath();
    void fileExists_data();
    void fileExists();
    void typedName_data();
    void typedName();
};

void DataFolderTest::workingFileNames() {
    QCOMPARE(workingCopyName(), QStringLiteral("kpri.da1"));
    QCOMPARE(scratchFileName(), QStringLiteral("kpri.da0"));
}

void DataFolderTest::dataPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("a.dat") << QStringLiteral("/a.dat");
    QTest::newRow("root, working copy")
        << QStringLiteral("/") << QStringLiteral("kpri.da1") << QStringLiteral("/kpri.da1");
    QTest::newRow("folder") << QStringLiteral("/home/taro/単語") << QStringLiteral("a.dat")
                            << QStringLiteral("/home/taro/単語/a.dat");
    QTest::newRow("folder ending in a separator")
        << QStringLiteral("/media/usb/") << QStringLiteral("a.dat") << QStringLiteral("/media/usb/a.dat");
    QTest::newRow("no name names the folder")
        << QStringLiteral("/home/taro") << QString() << QStringLiteral("/home/taro/");
}

void DataFolderTest::dataPath() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTEST(zelk::dataPath(folder, name), "path");
}

void DataFolderTest::fileExists_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("exists");

    QTest::newRow("file") << QStringLiteral("a.dat") << true;
    QTest::newRow("empty file") << QStringLiteral("empty.dat") << true;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    QTest::newRow("missing") << QStringLiteral("missing.dat") << false;
    QTest::newRow("link to a file") << QStringLiteral("link.dat") << true;
    QTest::newRow("dangling link") << QStringLiteral("dangling.dat") << false;
    QTest::newRow("no name") << QString() << false;
}

void DataFolderTest::fileExists() {
    QFETCH(QString, entry);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    test::writeBytes(dir.filePath(QStringLiteral("a.dat")), "x\r\n");
    test::writeBytes(dir.filePath(QStringLiteral("empty.dat")), QByteArray());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.dat")), dir.filePath(QStringLiteral("link.dat"))));
    QVERIFY(
        QFile::link(dir.filePath(QStringLiteral("gone.dat")), dir.filePath(QStringLiteral("dangling.dat"))));
    QTEST(zelk::fileExists(zelk::dataPath(dir.path(), entry)), "exists");
}

void DataFolderTest::typedName_data() {
    QTest::addColumn<QList<QByteArray>>("entries"); // names as the folder holds them, bytes
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("meant");

    const QString composed = QStringLiteral("ガイド.dat");
    const QByteArray composedBytes = composed.toUtf8();
    const QByteArray decomposed = composed.normalized(QString::NormalizationForm_D).toUtf8();
    QVERIFY(composedBytes != decomposed);
    QTest::newRow("a Mac's decomposed name, typed composed")
        << QList<QByteArray>{decomposed} << composed << decomposed;
    QTest::newRow("a composed name, typed decomposed")
        << QList<QByteArray>{composedBytes} << QString::fromUtf8(decomposed) << composedBytes;
    QTest::newRow("both spellings stand: the one typed")
        << QList<QByteArray>{composedBytes, decomposed} << composed << composedBytes;
    QTest::newRow("no such name: the typed one")
        << QList<QByteArray>{decomposed} << QStringLiteral("ガイド2.dat")
        << QStringLiteral("ガイド2.dat").toUtf8();
    // Case and width are other names on a Linux file system.
    QTest::newRow("another case") << QList<QByteArray>{QByteArray("Guide.dat")} << QStringLiteral("guide.dat")
                                  << QByteArray("guide.dat");
    QTest::newRow("half-width kana stay another name")
        << QList<QByteArray>{QStringLiteral("ｶﾞｲﾄﾞ.dat").toUtf8()} << composed << composedBytes;
    // 第1課.dat as a Japanese Windows archive unpacks it: the list shows it as typed.
    const QByteArray cp932Name("\x91\xe6"
                               "1"
                               "\x89\xdb.dat");
    QTest::newRow("a name in code page 932 bytes, typed as shown")
        << QList<QByteArray>{cp932Name} << QStringLiteral("第1課.dat") << cp932Name;
}

void DataFolderTest::typedName() {
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QString, typed);
    QFETCH(QByteArray, meant);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    for (const QByteArray& name : entries) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    const zelk::FileName found = zelk::typedName(dir.path(), typed);
    // QTemporaryDir cannot remove names that are not UTF-8.
    for (const QByteArray& name : entries)
        ::unlink((folder + name).constData());
    QCOMPARE(found.bytes(), meant);
}

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
