// The program's own files and the files a user names, in folders that others can write and in
// unpacked archives: what is on the disk afterwards, and what a planted link reaches (nothing).

#include "core/DataFolder.h"
#include "core/FileWriting.h"
#include "support/ChildProcess.h"
#include "support/CoreTestSupport.h"
#include "support/PlantedFolder.h"
#include "support/UsbStick.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace zelk;
using namespace zelk::test;

namespace {

struct stat linkStatus(const QString& path) {
    struct stat status {};
    (void)::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

bool isPlainFile(const QString& path) {
    return S_ISREG(linkStatus(path).st_mode);
}

unsigned permissions(const QString& path) {
    return linkStatus(path).st_mode & 0777;
}

// A data file that lies in the folder itself, of the user's own group.
FileAccess dataFile(unsigned permissions) {
    FileAccess access;
    access.permissions = permissions;
    access.group = unsigned(::getegid());
    access.known = access.direct = true;
    return access;
}

void addPlantedRows() {
    QTest::addColumn<QString>("planted");
    for (const QString& kind : plantedKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

} // namespace

class FileWritingTest : public QObject {
    Q_OBJECT

private slots:
    void overwrite_data();
    void overwrite();
    void writeOnlyFile();
    void folderInThePlace();
    void scratchAppends();
    void ownFileReplacesWhatWasPlanted_data();
    void ownFileReplacesWhatWasPlanted();
    void ownFileIsNoMoreOpenThanItsSource_data();
    void ownFileIsNoMoreOpenThanItsSource();
    void scratchFileKeepsItsDescriptor();
    void savesAtPlantedNames_data();
    void savesAtPlantedNames();
    void namesLeavingTheFolderAreRefused_data();
    void namesLeavingTheFolderAreRefused();
    void newNameMustStayFree();
    void editorFollowsOnlyOwnLinks();
    void foldersBehindForeignLinks_data();
    void foldersBehindForeignLinks();
    void savedFileKeepsGroupAndMode();
    void newNamesOnSticks_data();
    void newNamesOnSticks();
    void fullStickKeepsNoHalfFile();
    void awkwardNames_data();
    void awkwardNames();
    void savedFileIsNoMoreOpenThanItsText_data();
    void savedFileIsNoMoreOpenThanItsText();
};

void FileWritingTest::overwrite_data() {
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

void FileWritingTest::overwrite() {
    QFETCH(QByteArray, before);
    QFETCH(bool, exists);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (exists) {
        writeBytes(dir.filePath(QStringLiteral("bytes")), before);
        writeBytes(dir.filePath(QStringLiteral("text")), before);
    }
    QVERIFY(writeOwnFile(dir.path(), QStringLiteral("bytes"), {text}, dataFile(0644)));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("bytes"))), text);
    QVERIFY(writeOwnFile(dir.path(), QStringLiteral("text"), {text, crLf()}, dataFile(0644)));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("text"))), text + "\r\n");
}

void FileWritingTest::writeOnlyFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kpri.da1"));
    writeBytes(path, QByteArray(100, 'x'));
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    QVERIFY(writeOwnFile(dir.path(), QStringLiteral("kpri.da1"), {QByteArray("ab"), crLf()}, dataFile(0644)));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(readBytes(path), QByteArray("ab\r\n"));
}

void FileWritingTest::folderInThePlace() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kpri.da1")));
    const Result written =
        writeOwnFile(dir.path(), QStringLiteral("kpri.da1"), {QByteArray("x")}, dataFile(0644));
    QVERIFY(!written);
    QVERIFY(!written.message().isEmpty());
    const OpenFolder folder(dir.path());
    ScratchFile scratch;
    QVERIFY(!scratch.create(folder, QStringLiteral("kpri.da1"), dataFile(0644)));
    QVERIFY(clearOwnName(folder, QStringLiteral("kpri.da1")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("kpri.da1"))).isDir());
}

void FileWritingTest::scratchAppends() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const OpenFolder folder(dir.path());
    ScratchFile scratch;
    QVERIFY(scratch.create(folder, QStringLiteral("kpri.da0"), dataFile(0644)));
    QVERIFY(scratch.append("one\r\n"));
    QVERIFY(scratch.append("two\r\n"));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("kpri.da0"))), QByteArray("one\r\ntwo\r\n"));
    QCOMPARE(scratch.readAll().bytes, QByteArray("one\r\ntwo\r\n"));
    QVERIFY(scratch.replace({QByteArray("all"), crLf()}));
    QVERIFY(scratch.renameTo(QStringLiteral("kpri.da1")));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("kpri.da1")});
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("kpri.da1"))), QByteArray("all\r\n"));
    // A name that is taken cannot be made afresh.
    ScratchFile second;
    QVERIFY(!second.create(folder, QStringLiteral("kpri.da1"), dataFile(0644)));
}

void FileWritingTest::ownFileReplacesWhatWasPlanted_data() {
    addPlantedRows();
}

void FileWritingTest::ownFileReplacesWhatWasPlanted() {
    // Every load writes kpri.da1: whatever stood under that name, the learner's own files stay as
    // they were and the folder ends up with a plain file of the learner's.
    QFETCH(QString, planted);
    if (needsSecondUser(planted) && !runsAsRoot())
        QSKIP("a second user's files need the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    QVERIFY(home.plant(planted, QStringLiteral("kpri.da1")));
    const QByteArray text = "touch ~/PWNED #\r\n";
    const int status = asLearner([&] {
        return writeOwnFile(home.folder(), QStringLiteral("kpri.da1"), {text, crLf()}, dataFile(0644)) ? 0
                                                                                                       : 1;
    });
    QCOMPARE(status, 0);
    QVERIFY(home.victimUntouched());
    const QString workingCopy = home.inFolder(QStringLiteral("kpri.da1"));
    QVERIFY(isPlainFile(workingCopy));
    QCOMPARE(readBytes(workingCopy), text + "\r\n");
    QCOMPARE(unsigned(linkStatus(workingCopy).st_uid), childUserId());
    QCOMPARE(unsigned(linkStatus(workingCopy).st_nlink), 1u);
}

void FileWritingTest::ownFileIsNoMoreOpenThanItsSource_data() {
    QTest::addColumn<unsigned>("source"); // the data file's permissions
    QTest::addColumn<unsigned>("umask");
    QTest::addColumn<int>("existing");      // the working copy's permissions before, -1: none
    QTest::addColumn<unsigned>("expected"); // the working copy's permissions after

    QTest::newRow("private file") << 0600u << 022u << -1 << 0600u;
    QTest::newRow("readable file") << 0644u << 022u << -1 << 0644u;
    QTest::newRow("readable file, strict umask") << 0644u << 077u << -1 << 0600u;
    QTest::newRow("executable bits dropped") << 0755u << 022u << -1 << 0644u;
    QTest::newRow("open copy, private file") << 0600u << 022u << 0644 << 0600u;
    QTest::newRow("private copy, readable file") << 0644u << 022u << 0600 << 0600u;
}

void FileWritingTest::ownFileIsNoMoreOpenThanItsSource() {
    QFETCH(unsigned, source);
    QFETCH(unsigned, umask);
    QFETCH(int, existing);
    QFETCH(unsigned, expected);
    PlantedFolder home;
    QVERIFY(home.isValid());
    const QString workingCopy = home.inFolder(QStringLiteral("kpri.da1"));
    if (existing >= 0) {
        writeBytes(workingCopy, "an earlier load\r\n");
        QVERIFY(handToChildUser(workingCopy, unsigned(existing)));
    }
    // A classmate who opened the old, readable copy keeps reading that file, never the new text.
    const int heldOpen = ::open(QFile::encodeName(workingCopy).constData(), O_RDONLY | O_CLOEXEC);
    const int status = asLearner([&] {
        ::umask(mode_t(umask));
        return writeOwnFile(home.folder(), QStringLiteral("kpri.da1"), {QByteArray("secret"), crLf()},
                            dataFile(source))
                   ? 0
                   : 1;
    });
    QCOMPARE(status, 0);
    QCOMPARE(permissions(workingCopy), expected);
    QCOMPARE(readBytes(workingCopy), QByteArray("secret\r\n"));
    if (heldOpen >= 0) {
        char bytes[64] = {};
        const ssize_t n = ::pread(heldOpen, bytes, sizeof bytes, 0);
        ::close(heldOpen);
        if ((unsigned(existing) & ~source & 0777) != 0)
            QCOMPARE(QByteArray(bytes, int(n)), QByteArray("an earlier load\r\n"));
    }
}

void FileWritingTest::scratchFileKeepsItsDescriptor() {
    // A classmate swaps the scratch name for a link to the learner's file between two appends:
    // nothing reaches that file, and the rename does not pass the link off as the working copy.
    PlantedFolder home;
    QVERIFY(home.isValid());
    const int status = asLearner([&] {
        const OpenFolder folder(home.folder());
        ScratchFile scratch;
        if (!scratch.create(folder, QStringLiteral("kpri.da0"), dataFile(0644)) || !scratch.append("q1\r\n"))
            return 1;
        const QString name = home.inFolder(QStringLiteral("kpri.da0"));
        if (!QFile::rename(name, home.inFolder(QStringLiteral("moved"))) || !QFile::link(home.victim(), name))
            return 2;
        if (!scratch.append("q2\r\n") || !scratch.replace({QByteArray("whole result"), crLf()}))
            return 3;
        if (scratch.readAll().bytes != "whole result\r\n")
            return 4;
        return scratch.renameTo(QStringLiteral("kpri.da1")) ? 5 : 0;
    });
    QCOMPARE(status, 0);
    QVERIFY(home.victimUntouched());
    QCOMPARE(readBytes(home.inFolder(QStringLiteral("moved"))), QByteArray("whole result\r\n"));
}

void FileWritingTest::savesAtPlantedNames_data() {
    // What the editor's save (write through the user's own links) and the companion's outputs
    // (never through a link) make of a name that holds a link.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("throughOwnLink");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("victimWritten"); // the save went to the file the link points to

    QTest::newRow("output, archive link") << QStringLiteral("archive link") << false << false << false;
    QTest::newRow("output, dangling link") << QStringLiteral("dangling link") << false << false << false;
    QTest::newRow("output, classmate's link")
        << QStringLiteral("classmate's link") << false << false << false;
    QTest::newRow("output, hard link") << QStringLiteral("hard link") << false << true << false;
    QTest::newRow("editor, own link") << QStringLiteral("absolute link") << true << true << true;
    QTest::newRow("editor, own dangling link") << QStringLiteral("dangling link") << true << true << false;
    QTest::newRow("editor, classmate's link") << QStringLiteral("classmate's link") << true << true << false;
}

void FileWritingTest::savesAtPlantedNames() {
    QFETCH(QString, planted);
    QFETCH(bool, throughOwnLink);
    QFETCH(bool, saves);
    QFETCH(bool, victimWritten);
    if (needsSecondUser(planted) && !runsAsRoot())
        QSKIP("a second user's files need the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    QVERIFY(home.plant(planted, QStringLiteral("unit6.dat")));
    if (!needsSecondUser(planted) && runsAsRoot())
        QCOMPARE(::lchown(QFile::encodeName(home.inFolder(QStringLiteral("unit6.dat"))).constData(),
                          childUserId(), childUserId()),
                 0);
    const QByteArray text = "new text\r\n";
    const QString path = home.inFolder(QStringLiteral("unit6.dat"));
    const int status = asLearner([&] {
        const Result saved =
            saveFile(path, text, SaveRules{.replaceExisting = true, .writeThroughOwnLink = throughOwnLink});
        if (!saved)
            return saved.message().contains(path) ? 10 : 11;
        return 0;
    });
    QCOMPARE(status, saves ? 0 : 10);
    QVERIFY(!QFileInfo::exists(home.home() + QStringLiteral("/.bash_profile")));
    QCOMPARE(readBytes(home.victim()), victimWritten ? text : PlantedFolder::victimText());
    if (saves && !victimWritten) {
        QVERIFY(isPlainFile(path));
        QCOMPARE(readBytes(path), text);
    }
    if (!saves)
        QCOMPARE(S_ISLNK(linkStatus(path).st_mode), true);
    // No temporary file stays behind.
    QCOMPARE(entries(home.folder()), QStringList{QStringLiteral("unit6.dat")});
}

void FileWritingTest::namesLeavingTheFolderAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << QStringLiteral("../escaped.dat");
    QTest::newRow("subfolder") << QStringLiteral("sub/escaped.dat");
    QTest::newRow("absolute path") << QStringLiteral("/tmp/escaped.dat");
}

void FileWritingTest::namesLeavingTheFolderAreRefused() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data/sub")));
    const QString outside = QDir(folder).absoluteFilePath(name);
    QVERIFY(!QFileInfo::exists(outside));
    QVERIFY(
        !saveFileIn(folder, name, "x\r\n", SaveRules{.replaceExisting = true, .writeThroughOwnLink = true}));
    QVERIFY(!QFileInfo::exists(outside));
    writeBytes(outside, "keep\r\n");
    QVERIFY(!deleteFileIn(folder, name));
    QCOMPARE(readBytes(outside), QByteArray("keep\r\n"));
    QFile::remove(outside);
}

void FileWritingTest::newNameMustStayFree() {
    // Without replacing, a name taken since the checks fails the save and keeps what took it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("words-01.dat"));
    const SaveRules keep{.replaceExisting = false, .writeThroughOwnLink = false};
    QVERIFY(saveFile(path, "first\r\n", keep));
    QCOMPARE(readBytes(path), QByteArray("first\r\n"));
    const Result second = saveFile(path, "second\r\n", keep);
    QVERIFY(!second);
    QVERIFY2(second.message().contains(path), qPrintable(second.message()));
    QCOMPARE(readBytes(path), QByteArray("first\r\n"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("words-01.dat")});
}

void FileWritingTest::editorFollowsOnlyOwnLinks() {
    // The learner's mine.dat leads to shared.dat, which a classmate has made a link to the
    // learner's .bashrc: the save goes as far as the learner's own link and no further.
    if (!runsAsRoot())
        QSKIP("a second user's files need the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    QVERIFY(home.plant(QStringLiteral("classmate's link"), QStringLiteral("shared.dat")));
    const QString mine = home.inFolder(QStringLiteral("mine.dat"));
    QVERIFY(QFile::link(QStringLiteral("shared.dat"), mine));
    QCOMPARE(::lchown(QFile::encodeName(mine).constData(), childUserId(), childUserId()), 0);
    const int status = asLearner([&] {
        return saveFileIn(home.folder(), QStringLiteral("mine.dat"), "OWNED\r\n",
                          SaveRules{.replaceExisting = true, .writeThroughOwnLink = true})
                   ? 0
                   : 1;
    });
    QCOMPARE(status, 0);
    QVERIFY(home.victimUntouched());
    QVERIFY(QFileInfo(mine).isSymLink());
    QVERIFY(isPlainFile(home.inFolder(QStringLiteral("shared.dat"))));
    QCOMPARE(readBytes(mine), QByteArray("OWNED\r\n"));
}

void FileWritingTest::foldersBehindForeignLinks_data() {
    QTest::addColumn<bool>("classmatesLink");
    QTest::newRow("classmate's link to the learner's home") << true;
    QTest::newRow("learner's own link to the home") << false;
}

void FileWritingTest::foldersBehindForeignLinks() {
    // The output folder `out` in the class folder is a link to the learner's home: written through
    // when the learner made it, refused by name when a classmate did.
    QFETCH(bool, classmatesLink);
    if (classmatesLink && !runsAsRoot())
        QSKIP("a second user's files need the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    const QString out = home.inFolder(QStringLiteral("out"));
    QVERIFY(QFile::link(home.home(), out));
    const unsigned owner = classmatesLink ? 65533u : childUserId();
    QCOMPARE(::lchown(QFile::encodeName(out).constData(), owner, owner), 0);
    const QString written = home.home() + QStringLiteral("/words-01.dat");
    const int status = asLearner([&] {
        const Result saved = saveFile(out + QStringLiteral("/words-01.dat"), "cards\r\n",
                                      SaveRules{.replaceExisting = false, .writeThroughOwnLink = false});
        if (saved)
            return 0;
        return saved.message().contains(QStringLiteral("別のユーザーのリンク「out」")) ? 10 : 11;
    });
    QCOMPARE(status, classmatesLink ? 10 : 0);
    QCOMPARE(QFileInfo::exists(written), !classmatesLink);
    QVERIFY(home.victimUntouched());
}

void FileWritingTest::savedFileKeepsGroupAndMode() {
    // A class folder hands new files its own group; a saved file keeps the group it had, so the
    // class does not come to read a file meant for the learner's own group.
    if (!runsAsRoot())
        QSKIP("a folder of another group needs the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    const QString file = home.inFolder(QStringLiteral("notes.dat"));
    writeBytes(file, "old\r\n");
    QVERIFY(handToChildUser(file, 0640));
    const QByteArray folder = QFile::encodeName(home.folder());
    QCOMPARE(::chown(folder.constData(), childUserId(), 65533), 0);
    QCOMPARE(::chmod(folder.constData(), 02775), 0);
    const int status = asLearner([&] { return saveFile(file, "new\r\n", SaveRules{}) ? 0 : 1; });
    QCOMPARE(status, 0);
    QCOMPARE(readBytes(file), QByteArray("new\r\n"));
    QCOMPARE(permissions(file), 0640u);
    QCOMPARE(unsigned(linkStatus(file).st_gid), childUserId());
}

void FileWritingTest::newNamesOnSticks_data() {
    QTest::addColumn<QString>("kind");
    for (const QString& kind : UsbStick::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void FileWritingTest::newNamesOnSticks() {
    // FAT32 and exFAT can neither rename without replacing nor give a file a second name: a name
    // that must be free is still taken only while it is free, and a write that fails leaves
    // nothing behind.
    QFETCH(QString, kind);
    if (const QString reason = UsbStick::unavailable(kind); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    UsbStick stick(kind);
    QVERIFY2(stick.isMounted(), "the stick could not be mounted");
    writeBytes(stick.filePath(QStringLiteral("taken.dat")), "the learner's own\r\n");
    const SaveRules keep{.replaceExisting = false, .writeThroughOwnLink = false};
    ChildLimits limits;
    limits.withoutRoot = true;
    limits.fileSizeLimit = 64 * 1024;
    const int status = runInChild(
        [&] {
            if (!saveFile(stick.filePath(QStringLiteral("new.dat")), "cards\r\n", keep))
                return 1;
            const Result taken = saveFile(stick.filePath(QStringLiteral("taken.dat")), "cards\r\n", keep);
            if (taken || taken.cause() != QStringLiteral("同じ名前のファイルがすでにあります。"))
                return 2;
            // More than the child may write: the write fails part-way.
            const Result tooLarge =
                saveFile(stick.filePath(QStringLiteral("large.dat")), QByteArray(200 * 1024, 'x'), keep);
            return tooLarge ? 3 : 0;
        },
        limits);
    QCOMPARE(status, 0);
    QCOMPARE(readBytes(stick.filePath(QStringLiteral("new.dat"))), QByteArray("cards\r\n"));
    QCOMPARE(readBytes(stick.filePath(QStringLiteral("taken.dat"))), QByteArray("the learner's own\r\n"));
    QCOMPARE(entries(stick.path()), (QStringList{QStringLiteral("new.dat"), QStringLiteral("taken.dat")}));
}

void FileWritingTest::fullStickKeepsNoHalfFile() {
    // On exFAT the bytes go to the temporary file first and then once more to the new name: with
    // room for the first copy only, the second write fails, and the file it made goes again.
    const QString kind = QStringLiteral("exfat");
    if (const QString reason = UsbStick::unavailable(kind); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    UsbStick stick(kind);
    QVERIFY2(stick.isMounted(), "the stick could not be mounted");
    struct statvfs room {};
    QCOMPARE(::statvfs(QFile::encodeName(stick.path()).constData(), &room), 0);
    const qint64 text = 4 * 1024 * 1024;
    const qint64 filler = qint64(room.f_bavail) * qint64(room.f_frsize) - text * 3 / 2;
    QVERIFY(filler > 0);
    writeBytes(stick.filePath(QStringLiteral("filler")), QByteArray(filler, 'f'));
    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            const Result saved =
                saveFile(stick.filePath(QStringLiteral("words-01.dat")), QByteArray(text, 'x'),
                         SaveRules{.replaceExisting = false, .writeThroughOwnLink = false});
            return saved ? 1 : 0;
        },
        limits);
    QCOMPARE(status, 0);
    QCOMPARE(entries(stick.path()), QStringList{QStringLiteral("filler")});
}

void FileWritingTest::awkwardNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("taken"); // a file has the name before the save
    // 255 bytes is the longest name a file system takes; the temporary file beside it must fit
    // too.
    const QByteArray longest = (QString(83, QChar(0x554F)) + QStringLiteral("-1.dat")).toUtf8();
    QTest::newRow("255 bytes, new") << longest << false;
    QTest::newRow("255 bytes, replaced") << longest << true;
    QTest::newRow("250 bytes of ASCII") << QByteArray(246, 'w') + ".dat" << true;
    QTest::newRow("a newline") << QByteArray("two\nlines.dat") << true;
    QTest::newRow("a leading dash") << QByteArray("-f.dat") << true;
    QTest::newRow("a leading dot") << QByteArray(".hidden.dat") << false;
    QTest::newRow("spaces and quotes") << QByteArray(" 'a' \"b\" .dat") << true;
    // 第1課.dat as a Japanese Windows archive unpacks it, and bytes that are no encoding at all.
    QTest::newRow("code page 932, new") << QByteArray("\x91\xe6"
                                                      "1\x89\xdb.dat")
                                        << false;
    QTest::newRow("code page 932, replaced") << QByteArray("\x91\xe6"
                                                           "1\x89\xdb.dat")
                                             << true;
    QTest::newRow("no encoding") << QByteArray("\xff\x80.dat") << true;
}

void FileWritingTest::awkwardNames() {
    // Saved, replaced and deleted by the name itself, with nothing else left in the folder.
    QFETCH(QByteArray, name);
    QFETCH(bool, taken);
    QVERIFY(name.size() <= 255);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FileName file = FileName::fromBytes(name);
    const FileName path = FileName::inFolder(dir.path(), file);
    if (taken)
        writeBytes(path, "old\r\n");
    const SaveRules editor{.replaceExisting = true, .writeThroughOwnLink = true};
    const Result saved = saveFileIn(dir.path(), file, "new\r\n", editor);
    QVERIFY2(saved, qPrintable(saved.message()));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    QCOMPARE(entryBytes(dir.path()), QByteArrayList{name});
    // Without replacing, the taken name fails and keeps its file.
    const Result again = saveFileIn(dir.path(), file, "other\r\n", SaveRules{.replaceExisting = false});
    QVERIFY(!again);
    QCOMPARE(again.cause(), QStringLiteral("同じ名前のファイルがすでにあります。"));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    QVERIFY(deleteFileIn(dir.path(), file));
    QCOMPARE(entryBytes(dir.path()), QByteArrayList());
}

void FileWritingTest::savedFileIsNoMoreOpenThanItsText_data() {
    QTest::addColumn<QString>("before"); // what stands at the name: "", "own file" or a planted kind
    QTest::addColumn<unsigned>("beforeMode");
    QTest::addColumn<int>("source"); // the permissions of the file the text came from; -1: typed
    QTest::addColumn<bool>("sourceBehindLink");
    QTest::addColumn<unsigned>("expected");

    QTest::newRow("typed text, new name") << QString() << 0u << -1 << false << 0644u;
    QTest::newRow("text of a private file, new name") << QString() << 0u << 0600 << false << 0600u;
    // A classmate's link to the learner's diary (600), opened in the editor and saved: the file
    // that takes the link's place in the class folder is as private as the diary.
    QTest::newRow("classmate's link to a private file")
        << QStringLiteral("classmate's link") << 0u << 0600 << true << 0600u;
    QTest::newRow("own dangling link, private text")
        << QStringLiteral("dangling link") << 0u << 0600 << false << 0600u;
    // Replaced files keep their permissions, but never let others write.
    QTest::newRow("own file open to all") << QStringLiteral("own file") << 0666u << -1 << false << 0664u;
    QTest::newRow("classmate's file open to all")
        << QStringLiteral("classmate's file") << 0777u << -1 << false << 0705u;
    QTest::newRow("classmate's set-user-ID file")
        << QStringLiteral("classmate's file") << 04777u << -1 << false << 0705u;
}

void FileWritingTest::savedFileIsNoMoreOpenThanItsText() {
    QFETCH(QString, before);
    QFETCH(unsigned, beforeMode);
    QFETCH(int, source);
    QFETCH(bool, sourceBehindLink);
    QFETCH(unsigned, expected);
    if (needsSecondUser(before) && !runsAsRoot())
        QSKIP("a second user's files need the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    const QString path = home.inFolder(QStringLiteral("unit6.dat"));
    if (before == QLatin1String("own file")) {
        writeBytes(path, "old\r\n");
        QVERIFY(handToChildUser(path, beforeMode));
    } else if (!before.isEmpty()) {
        QVERIFY(home.plant(before, QStringLiteral("unit6.dat")));
        if (beforeMode != 0)
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), beforeMode), 0);
    }
    SaveRules rules{.replaceExisting = true, .writeThroughOwnLink = true};
    if (source >= 0) {
        FileAccess access = dataFile(unsigned(source));
        access.direct = !sourceBehindLink;
        rules.source = access;
    }
    const int status = asLearner([&] {
        ::umask(022);
        return saveFile(path, "the learner's text\r\n", rules) ? 0 : 1;
    });
    QCOMPARE(status, 0);
    QVERIFY(home.victimUntouched());
    QVERIFY(isPlainFile(path));
    QCOMPARE(readBytes(path), QByteArray("the learner's text\r\n"));
    QCOMPARE(unsigned(linkStatus(path).st_mode & 07777), expected);
}

QTEST_GUILESS_MAIN(FileWritingTest)
#include "tst_filewriting.moc"
