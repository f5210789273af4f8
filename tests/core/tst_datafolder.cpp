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

// Checks the data folder's path handling: the fixed working-file names, joining a folder and a
// name, the existence test, matching a typed name to the bytes of an entry that is already there,
// and paths that keep their raw bytes. Each `_data` slot fills a table whose rows its partner slot
// reads through QFETCH or QTEST. Every test that touches the disk makes its own QTemporaryDir, so
// no rows share files and the order of the rows does not matter.
class DataFolderTest : public QObject {
    Q_OBJECT

private slots:
    void workingFileNames();
    void inFolder_data();
    void inFolder();
    void fileExists_data();
    void fileExists();
    void typedName_data();
    void typedName();
    void pathsKeepTheirBytes_data();
    void pathsKeepTheirBytes();
};

// Pins both names exactly, so a change to either string fails here.
void DataFolderTest::workingFileNames() {
    QCOMPARE(workingCopyName(), QStringLiteral("kpri.da1"));
    QCOMPARE(scratchFileName(), QStringLiteral("kpri.da0"));
}

void DataFolderTest::inFolder_data() {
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
    // An empty name gives the folder with a trailing separator, so the result still reads as a
    // folder path.
    QTest::newRow("no name names the folder")
        << QStringLiteral("/home/taro") << QString() << QStringLiteral("/home/taro/");
}

void DataFolderTest::inFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTEST(FileName::inFolder(folder, name).text(), "path");
}

// Only a regular file, reached directly or through a link, counts as present; an empty file still
// counts, while a folder, a missing entry, a dangling link or an empty name does not.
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
    // link.dat points at a.dat, while dangling.dat points at gone.dat, which no step creates.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.dat")), dir.filePath(QStringLiteral("link.dat"))));
    QVERIFY(
        QFile::link(dir.filePath(QStringLiteral("gone.dat")), dir.filePath(QStringLiteral("dangling.dat"))));
    // For the "no name" row, inFolder yields the folder path ending in '/', so this checks that a
    // folder path reads as absent.
    QTEST(zelk::fileExists(FileName::inFolder(dir.path(), entry).text()), "exists");
}

void DataFolderTest::typedName_data() {
    QTest::addColumn<QList<QByteArray>>("entries"); // names as the folder holds them, bytes
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("meant");

    const QString composed = QStringLiteral("ガイド.dat");
    const QByteArray composedBytes = composed.toUtf8();
    const QByteArray decomposed = composed.normalized(QString::NormalizationForm_D).toUtf8();
    // Guards the table itself: if both forms gave the same bytes, the normalization rows would
    // compare one spelling with itself and prove nothing.
    QVERIFY(composedBytes != decomposed);
    QTest::newRow("a Mac's decomposed name, typed composed")
        << QList<QByteArray>{decomposed} << composed << decomposed;
    QTest::newRow("a composed name, typed decomposed")
        << QList<QByteArray>{composedBytes} << QString::fromUtf8(decomposed) << composedBytes;
    // When both spellings exist, the exact typed bytes win over a match found through
    // normalization.
    QTest::newRow("both spellings stand: the one typed")
        << QList<QByteArray>{composedBytes, decomposed} << composed << composedBytes;
    QTest::newRow("no such name: the typed one")
        << QList<QByteArray>{decomposed} << QStringLiteral("ガイド2.dat")
        << QStringLiteral("ガイド2.dat").toUtf8();
    // Case and width are other names on a Linux file system.
    QTest::newRow("another case") << QList<QByteArray>{QByteArray("Guide.dat")} << QStringLiteral("guide.dat")
                                  << QByteArray("guide.dat");
    // Half-width kana are not folded to full-width, so the typed composed bytes come back
    // unchanged.
    QTest::newRow("half-width kana stay another name")
        << QList<QByteArray>{QStringLiteral("ｶﾞｲﾄﾞ.dat").toUtf8()} << composed << composedBytes;
    // 第1課.dat as a Japanese Windows archive unpacks it: the list shows it as typed.
    const QByteArray cp932Name("\x91\xe6"
                               "1"
                               "\x89\xdb.dat");
    // The entry's bytes are not UTF-8; typedName must match them by their shown text and return
    // the bytes as they are stored.
    QTest::newRow("a name in code page 932 bytes, typed as shown")
        << QList<QByteArray>{cp932Name} << QStringLiteral("第1課.dat") << cp932Name;
}

void DataFolderTest::typedName() {
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QString, typed);
    QFETCH(QByteArray, meant);
    QTemporaryDir dir;
    // The folder is kept as bytes with a trailing '/', so raw entry names can be appended without
    // a round trip through QString, which could change non-UTF-8 bytes.
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    for (const QByteArray& name : entries) {
        // O_EXCL makes the create fail on a name that already exists, so the row that holds both
        // spellings proves they are two separate entries.
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // The lookup must run before the cleanup below, while the entries are still on disk.
    const zelk::FileName found = zelk::typedName(dir.path(), typed);
    // QTemporaryDir cannot remove names that are not UTF-8.
    for (const QByteArray& name : entries)
        ::unlink((folder + name).constData());
    QCOMPARE(found.bytes(), meant);
}

void DataFolderTest::pathsKeepTheirBytes_data() {
    // A path as given, and what the program makes of it: the clean absolute path's bytes and the
    // text it shows, its folder part and its last name.
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("absolute");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("folderPart");
    QTest::addColumn<QString>("lastShown");

    // 第1課 in code page 932, as a Japanese Windows archive unpacks it.
    const QByteArray cp932 = "\x91\xe6"
                             "1\x89\xdb";
    QTest::newRow("code page 932 folder in a UTF-8 one")
        << "/home/taro/授業/" + cp932 << "/home/taro/授業/" + cp932 << QStringLiteral("/home/taro/授業/第1課")
        << QByteArray("/home/taro/授業") << QStringLiteral("第1課");
    QTest::newRow("UTF-8 folder in a code page 932 one")
        << "/media/usb/" + cp932 + "/練習"
        << "/media/usb/" + cp932 + "/練習" << QStringLiteral("/media/usb/第1課/練習") << "/media/usb/" + cp932
        << QStringLiteral("練習");
    QTest::newRow("dots, doubled and trailing separators")
        << "/media//usb/./x/../" + cp932 + "/"
        << "/media/usb/" + cp932 << QStringLiteral("/media/usb/第1課") << QByteArray("/media/usb")
        << QStringLiteral("第1課");
    // Bytes that decode as nothing show as escapes in the text, but the raw bytes survive in both
    // the path and its last part.
    QTest::newRow("bytes of no encoding")
        << QByteArray("/tmp/\xff\xfe") << QByteArray("/tmp/\xff\xfe") << QStringLiteral("/tmp/\\xFF\\xFE")
        << QByteArray("/tmp") << QStringLiteral("\\xFF\\xFE");
    // For the root, the folder part is the root itself and the last part is empty.
    QTest::newRow("root") << QByteArray("/") << QByteArray("/") << QStringLiteral("/") << QByteArray("/")
                          << QString();
    // Each ".." at the root stays at the root, so "/../.." cleans to "/".
    QTest::newRow("above the root stays at the root")
        << QByteArray("/../..") << QByteArray("/") << QStringLiteral("/") << QByteArray("/") << QString();
}

void DataFolderTest::pathsKeepTheirBytes() {
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, absolute);
    QFETCH(QString, shown);
    QFETCH(QByteArray, folderPart);
    QFETCH(QString, lastShown);
    // fromBytes keeps the given bytes; absolutePath drops ".", "..", doubled and trailing
    // separators without decoding the names.
    const FileName path = FileName::fromBytes(given).absolutePath();
    QCOMPARE(path.bytes(), absolute);
    QCOMPARE(path.text(), shown);
    QCOMPARE(path.folderPart().bytes(), folderPart);
    QCOMPARE(path.lastPart().text(), lastShown);
    // A name in the folder keeps both its own bytes and the folder's.
    const FileName file = FileName::inFolder(path, FileName::fromBytes("\x91\xe6.dat"));
    // A separator is added only when the folder does not already end in one, which among these
    // rows happens only for the root.
    QCOMPARE(file.bytes(), (absolute.endsWith('/') ? absolute : absolute + '/') + "\x91\xe6.dat");
    QCOMPARE(file.text(), (shown.endsWith(u'/') ? shown : shown + u'/') + QStringLiteral("第.dat"));
}

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
