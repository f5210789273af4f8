// The form a data file is written in, and the one safe writer that replaces a file the user names.

#include "core/DataFileSave.h"
#include "core/FileFormat.h"
#include "core/FileWriting.h"
#include "support/ChildProcess.h"
#include "support/CoreTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace zelk;
using namespace zelk::test;

class DataFileSaveTest : public QObject {
    Q_OBJECT

private slots:
    void formatOfFile_data();
    void formatOfFile();
    void savedBytesInFormat_data();
    void savedBytesInFormat();
    void directWriteKeepsOldBytes_data();
    void directWriteKeepsOldBytes();
    void cutTemporaryFileIsNotCommitted_data();
    void cutTemporaryFileIsNotCommitted();
    void unusualTargetsAreRefused_data();
    void unusualTargetsAreRefused();
};

void DataFileSaveTest::formatOfFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<int>("lineEnd");

    const int cp932 = int(TextEncoding::Cp932), utf8 = int(TextEncoding::Utf8);
    const int crLf = int(LineEnd::CrLf), lf = int(LineEnd::Lf), cr = int(LineEnd::Cr);
    const QByteArray kanji = sjis(QStringLiteral("漢字"));
    QTest::newRow("empty file") << QByteArray() << cp932 << false << crLf;
    QTest::newRow("no line end") << QByteArray("A") << cp932 << false << crLf;
    QTest::newRow("code page 932, CR LF") << kanji + "\r\n" + kanji + "\r\n" << cp932 << false << crLf;
    QTest::newRow("code page 932, LF") << kanji + "\n" + kanji + "\n" << cp932 << false << lf;
    QTest::newRow("UTF-8, LF") << QByteArray("\xe6\xbc\xa2\n\xe5\xad\x97\n") << utf8 << false << lf;
    QTest::newRow("UTF-8 with mark, CR LF") << QByteArray("\xef\xbb\xbf"
                                                          "A\r\nB\r\n")
                                            << utf8 << true << crLf;
    QTest::newRow("UTF-8, lone CR") << QByteArray("\xe6\xbc\xa2\r\xe5\xad\x97\r") << utf8 << false << cr;
    // Mixed files: the line end used most; CR LF wins a tie, LF a tie with the lone CR.
    QTest::newRow("mostly LF, one CR LF") << QByteArray("A\nB\nC\r\n") << cp932 << false << lf;
    QTest::newRow("mostly CR, one LF") << QByteArray("A\rB\rC\n") << cp932 << false << cr;
    QTest::newRow("LF and CR LF tie") << QByteArray("A\nB\r\n") << cp932 << false << crLf;
    QTest::newRow("CR and CR LF tie") << QByteArray("A\rB\r\n") << cp932 << false << crLf;
    QTest::newRow("LF and CR tie") << QByteArray("A\nB\rC") << cp932 << false << lf;
    // LF CR is one line end, counted as the pair the program writes, not as two lone ends.
    QTest::newRow("LF CR pairs") << QByteArray("A\n\rB\n\rC\n") << cp932 << false << crLf;
}

void DataFileSaveTest::formatOfFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(bool, byteOrderMark);
    QFETCH(int, lineEnd);
    const FileFormat format = FileFormat::of(bytes);
    QCOMPARE(int(format.codec().encoding()), encoding);
    QCOMPARE(format.codec().hasByteOrderMark(), byteOrderMark);
    QCOMPARE(int(format.lineEnd()), lineEnd);
}

void DataFileSaveTest::savedBytesInFormat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<int>("lineEnd");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("badLine"); // 0: saved

    const int cp932 = int(TextEncoding::Cp932), utf8 = int(TextEncoding::Utf8);
    const int crLf = int(LineEnd::CrLf), lf = int(LineEnd::Lf), cr = int(LineEnd::Cr);
    const QString text = QStringLiteral("漢\n字");
    QTest::newRow("code page 932, CR LF")
        << text << cp932 << false << crLf << sjis(QStringLiteral("漢\r\n字\r\n")) << 0;
    QTest::newRow("UTF-8, LF") << text << utf8 << false << lf << QByteArray("\xe6\xbc\xa2\n\xe5\xad\x97\n")
                               << 0;
    QTest::newRow("UTF-8 with mark, CR LF")
        << text << utf8 << true << crLf << QByteArray("\xef\xbb\xbf\xe6\xbc\xa2\r\n\xe5\xad\x97\r\n") << 0;
    QTest::newRow("UTF-8, lone CR") << text << utf8 << false << cr
                                    << QByteArray("\xe6\xbc\xa2\r\xe5\xad\x97\r") << 0;
    // The text of a load ends with a break: saved unchanged, the file keeps its last line end and
    // gains no empty line.
    QTest::newRow("last line ended") << QStringLiteral("漢\n字\n") << cp932 << false << crLf
                                     << sjis(QStringLiteral("漢\r\n字\r\n")) << 0;
    QTest::newRow("last line ended by CR LF in the box")
        << QStringLiteral("a\r\nb\r\n") << utf8 << false << lf << QByteArray("a\nb\n") << 0;
    QTest::newRow("empty line at the end kept")
        << QStringLiteral("a\n\n") << cp932 << false << crLf << QByteArray("a\r\n\r\n") << 0;
    QTest::newRow("empty text") << QString() << cp932 << false << crLf << QByteArray("\r\n") << 0;
    QTest::newRow("one break alone") << QStringLiteral("\n") << cp932 << false << crLf << QByteArray("\r\n")
                                     << 0;
    // Every kind of line break the box may hold is one line, in the count and in the bytes.
    QTest::newRow("all breaks") << QStringLiteral("a\r\nb\rc\u2028d\u2029e") << utf8 << false << lf
                                << QByteArray("a\nb\nc\nd\ne\n") << 0;
    QTest::newRow("bad character after every kind of break")
        << QStringLiteral("a\r\nb\rc\u2028d\u2029e\nf\u00e9") << cp932 << false << crLf << QByteArray() << 6;
    QTest::newRow("UTF-8 holds what code page 932 cannot")
        << QStringLiteral("caf\u00e9") << utf8 << false << crLf << QByteArray("caf\xc3\xa9\r\n") << 0;
}

void DataFileSaveTest::savedBytesInFormat() {
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(bool, byteOrderMark);
    QFETCH(int, lineEnd);
    QFETCH(QByteArray, bytes);
    QFETCH(int, badLine);
    const FileFormat format(TextCodec(TextEncoding(encoding), byteOrderMark), LineEnd(lineEnd));
    const SavedText saved = savedBytes(text, format);
    QCOMPARE(saved.ok, badLine == 0);
    QCOMPARE(saved.bytes, bytes);
    QCOMPARE(saved.badLine, badLine);
}

void DataFileSaveTest::directWriteKeepsOldBytes_data() {
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<bool>("saves");

    // The child may write files up to 64 KiB; the folder takes no temporary file, so the
    // save overwrites the file where it is.
    QTest::newRow("longer text within the limit") << 3000 << 20000 << true;
    QTest::newRow("shorter text within the limit") << 20000 << 3000 << true;
    QTest::newRow("text beyond the limit, small old file") << 3000 << 100000 << false;
    // The old file is already longer than the limit: the room is there, and the write itself
    // stops at the limit half-way through the old text.
    QTest::newRow("old file beyond the limit, write stops in it") << 120000 << 100000 << false;
    QTest::newRow("old file beyond the limit, longer text") << 80000 << 100000 << false;
}

void DataFileSaveTest::directWriteKeepsOldBytes() {
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(bool, saves);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.dat"));
    QByteArray before;
    for (int i = 0; before.size() < oldSize; ++i)
        before += sjis(QStringLiteral("古い行%1\r\n").arg(i));
    before.truncate(oldSize);
    QByteArray after;
    for (int i = 0; after.size() < newSize; ++i)
        after += sjis(QStringLiteral("新%1\r\n").arg(i));
    after.truncate(newSize);
    writeBytes(path, before);
    QVERIFY(handToChildUser(path, 0644));
    QVERIFY(handToChildUser(folder.path(), 0555));

    ChildLimits limits;
    limits.withoutRoot = true;
    limits.fileSizeLimit = 64 * 1024;
    const int status = runInChild([&] { return saveFile(path, after, SaveRules{}) ? 0 : 10; }, limits);
    QVERIFY(handToChildUser(folder.path(), 0755));
    QCOMPARE(status, saves ? 0 : 10);
    QCOMPARE(readBytes(path), saves ? after : before);
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("data.dat")});
}

void DataFileSaveTest::cutTemporaryFileIsNotCommitted_data() {
    QTest::addColumn<int>("newSize");
    // Texts that fit in the file's write buffer reach the disk only at the end, where a failed
    // write is easy to miss; a larger one fails while it is written.
    QTest::newRow("small text") << 1000;
    QTest::newRow("text of several pieces") << 10000;
    QTest::newRow("text beyond the buffer") << 100000;
}

void DataFileSaveTest::cutTemporaryFileIsNotCommitted() {
    // A writable folder: the text goes to a temporary file that a size limit cuts short. The cut
    // file must not take the old one's place.
    QFETCH(int, newSize);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.dat"));
    const QByteArray before = sjis(QStringLiteral("古い行\r\n"));
    writeBytes(path, before);
    ChildLimits limits;
    limits.fileSizeLimit = 400;
    const int status =
        runInChild([&] { return saveFile(path, QByteArray(newSize, 'x'), SaveRules{}) ? 0 : 10; }, limits);
    QCOMPARE(status, 10);
    QCOMPARE(readBytes(path), before);
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("data.dat")});
}

void DataFileSaveTest::unusualTargetsAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << QStringLiteral("pipe");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void DataFileSaveTest::unusualTargetsAreRefused() {
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("target.dat"));
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("target.dat")));

    const Result result = saveFile(path, "text\r\n", SaveRules{});
    QVERIFY(!result);
    QVERIFY(!result.message().isEmpty());
    // The pipe or the folder is still there, and nothing was left beside it.
    struct stat status {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(kind == QLatin1String("pipe") ? S_ISFIFO(status.st_mode) : S_ISDIR(status.st_mode));
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("target.dat")});
}

QTEST_GUILESS_MAIN(DataFileSaveTest)
#include "tst_datafilesave.moc"
