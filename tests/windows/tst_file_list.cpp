/*
 * Tests which entries of a folder the file list shows, in what order, how it keeps names that are
 * not valid text as their raw bytes, and when it emits fileClicked. Before each test, init builds
 * a fresh temporary folder of five files, shows a 200 by 200 list on it and spies on fileClicked.
 * reported() turns the spy's recorded calls into shown names, so tests clear the spy after any
 * set-up selection and count only what the step under test emits. Tests that need names with exact
 * bytes create them through POSIX open and unlink them with a scope guard. Two tests feed the list
 * through a FolderList by connecting its pathChanged signal to setFolder.
 */
#include "support/TestSupport.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelk;
using namespace zelk::test;

// The file list reports the name the learner selects, and only that: what a window loads must be
// what the list shows selected, since the shuffle later reads the selected file.
class FileListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void listsDataFilesOnlySortedByName();
    void sortsByFoldedName_data();
    void sortsByFoldedName();
    void entriesOfEveryKind_data();
    void entriesOfEveryKind();
    void refreshAfterChoosingAFolderReadsItAgain();
    void namesKeepTheirBytes_data();
    void namesKeepTheirBytes();
    void keyboardMoveReportsTheNewSelection();
    void focusWithoutSelectionReportsNothing();
    void clickOnTheSelectedNameReportsItAgain();
    void dragReportsWhereTheSelectionEnds();
    void refreshReportsNothing();
    void screenReaderReadsTheShownNames();

private:
    // Centre of a row's rectangle in viewport coordinates, where the mouse tests press and click.
    QPoint centreOf(int row) const { return m_list->rowRect(row).center(); }

    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<FileList> m_list;
    std::unique_ptr<QSignalSpy> m_reports;
    // Each recorded call carries a FileName as its first argument; only its shown text is
    // collected, in the order the calls came.
    QStringList reported() const {
        QStringList names;
        for (const QList<QVariant>& call : *m_reports)
            names << call.at(0).value<FileName>().text();
        return names;
    }
};

void FileListTest::init() {
    m_folder = std::make_unique<TempDataFolder>();
    // Five files, of which only A.TXT, b.dat and c.txt are listed, so notes.csv and kpri.da1 test
    // what is left out and every count in this test class starts at 3.
    for (const char* name : {"b.dat", "A.TXT", "c.txt", "notes.csv", "kpri.da1"})
        m_folder->writeBytes(QString::fromLatin1(name), "x\r\n");
    m_list = std::make_unique<FileList>();
    m_list->resize(200, 200);
    m_list->setFolder(m_folder->path());
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Created after show and setFolder, so loading the folder leaves the spy empty.
    m_reports = std::make_unique<QSignalSpy>(m_list.get(), &FileList::fileClicked);
}

void FileListTest::listsDataFilesOnlySortedByName() {
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row)
        names << m_list->nameAt(row).text();
    // A.TXT comes before b.dat although 'A' and 'b' differ in case, so the order is by folded
    // name, and the extension matches whatever its case.
    QCOMPARE(names, (QStringList{QStringLiteral("A.TXT"), QStringLiteral("b.dat"), QStringLiteral("c.txt")}));
}

void FileListTest::sortsByFoldedName_data() {
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QStringList>("shown");
    // The two names fold to the same text, so the tie falls to the bytes: 'A' (0x41) comes before
    // 'a' (0x61).
    QTest::newRow("alike but for case: by their bytes")
        << QByteArrayList{"a.dat", "A.dat"} << QStringList{QStringLiteral("A.dat"), QStringLiteral("a.dat")};
    QTest::newRow("a name before a longer one that starts with it")
        << QByteArrayList{"a.dat.dat", "a.dat"}
        << QStringList{QStringLiteral("a.dat"), QStringLiteral("a.dat.dat")};
    QTest::newRow("accented capital as its small letter")
        << QByteArrayList{"Émile.dat", "élan.dat", "eve.dat"}
        << QStringList{QStringLiteral("eve.dat"), QStringLiteral("élan.dat"), QStringLiteral("Émile.dat")};
    // 第1課.dat in code page 932, as a Japanese Windows archive unpacks, among UTF-8 names.
    QTest::newRow("code page 932 by its shown name")
        << QByteArrayList{"第2課.dat",
                          "\x91\xe6"
                          "1\x89\xdb.dat",
                          "第0課.dat"}
        << QStringList{QStringLiteral("第0課.dat"), QStringLiteral("第1課.dat"), QStringLiteral("第2課.dat")};
}

void FileListTest::sortsByFoldedName() {
    QFETCH(QByteArrayList, files);
    QFETCH(QStringList, shown);
    // A second folder of its own, so that the three files from init do not mix with the names
    // under test.
    const TempDataFolder folder;
    const QByteArray path = QFile::encodeName(folder.path()) + '/';
    // The temporary folder's own clean-up reads names as text and would leave some behind.
    const auto removeFiles = qScopeGuard([&] {
        for (const QByteArray& name : std::as_const(files))
            ::unlink((path + name).constData());
    });
    for (const QByteArray& name : std::as_const(files)) {
        // O_EXCL makes the test fail on a name that already exists instead of reusing it, and the
        // raw byte path keeps a code page 932 name exactly as written.
        const int fd = ::open((path + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // The list is switched to the second folder, so the rows read below are only the created
    // names.
    m_list->setFolder(folder.path());
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row)
        names << m_list->nameAt(row).text();
    QCOMPARE(names, shown);
}

void FileListTest::entriesOfEveryKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("subfolder"); // shown by the folder list
    QTest::newRow("data file") << QStringLiteral("file") << true << false;
    QTest::newRow("link to a data file") << QStringLiteral("file link") << true << false;
    // Listed, so that a click says that it cannot be read rather than nothing.
    QTest::newRow("link to a device") << QStringLiteral("device link") << true << false;
    QTest::newRow("link that points nowhere") << QStringLiteral("dangling link") << false << false;
    QTest::newRow("folder with a data file's name") << QStringLiteral("folder") << false << true;
    QTest::newRow("link to a folder") << QStringLiteral("folder link") << false << true;
    QTest::newRow("hidden file (a Mac's ._ file)") << QStringLiteral("hidden") << false << false;
    QTest::newRow("named pipe") << QStringLiteral("pipe") << false << false;
}

void FileListTest::entriesOfEveryKind() {
    QFETCH(QString, kind);
    QFETCH(bool, listed);
    QFETCH(bool, subfolder);
    // The hidden case gets a leading "._" so the name is hidden; every other kind uses the same
    // visible name.
    const QString name = kind == u"hidden" ? QStringLiteral("._単語.dat") : QStringLiteral("単語.dat");
    const QString path = m_folder->filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    if (kind == u"file" || kind == u"hidden")
        m_folder->writeBytes(name, "x\r\n");
    else if (kind == u"file link")
        QVERIFY(QFile::link(m_folder->filePath(QStringLiteral("b.dat")), path));
    else if (kind == u"device link")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    else if (kind == u"dangling link")
        QVERIFY(QFile::link(m_folder->filePath(QStringLiteral("gone.dat")), path));
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"folder link")
        QVERIFY(QFile::link(m_folder->path(), path));
    else if (kind == u"pipe")
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    // The entry is made after init's listing, so only a refresh can show it.
    m_list->refresh();
    QCOMPARE(m_list->rowOf(name) >= 0, listed);
    // The three data files from init are always listed; the entry under test adds one row only
    // when it is listed.
    QCOMPARE(m_list->count(), 3 + (listed ? 1 : 0));

    // Alike when the folder is chosen in the folder list, which reads it once for both lists.
    m_list->setFolder(QString());
    FolderList folders;
    connect(&folders, &FolderList::pathChanged, m_list.get(), &FileList::setFolder);
    folders.setPath(m_folder->path());
    QCOMPARE(m_list->rowOf(name) >= 0, listed);
    QCOMPARE(m_list->count(), 3 + (listed ? 1 : 0));
    // The folder list should show the entry only when it is a folder or leads to one; matching on
    // the name's end with case kept finds it however the folder list's items start.
    QCOMPARE(folders.findItems(name, Qt::MatchEndsWith | Qt::MatchCaseSensitive).size(), subfolder ? 1 : 0);
}

// That one read lasts only while the folder is chosen: a file saved later shows on a refresh.
void FileListTest::refreshAfterChoosingAFolderReadsItAgain() {
    FolderList folders;
    connect(&folders, &FolderList::pathChanged, m_list.get(), &FileList::setFolder);
    // After the folder list has loaded the folder, later.dat is written and a refresh must pick it
    // up.
    folders.setPath(m_folder->path());
    QCOMPARE(m_list->count(), 3);
    m_folder->writeBytes(QStringLiteral("later.dat"), "x\r\n");
    m_list->refresh();
    QVERIFY(m_list->rowOf(QStringLiteral("later.dat")) >= 0);
}

void FileListTest::namesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // As a Japanese Windows archive unpacks: 第1課.dat in code page 932.
    QTest::newRow("code page 932") << QByteArray("\x91\xe6"
                                                 "1\x89\xdb.dat")
                                   << QStringLiteral("第1課.dat");
    QTest::newRow("UTF-8") << QByteArray("第1課.dat") << QStringLiteral("第1課.dat");
    QTest::newRow("decomposed, as a Mac writes it")
        << QByteArray("\xe3\x82\xab\xe3\x82\x99\xe3\x82\xa4\xe3\x83\x88.dat")
        << QStringLiteral("カ\u3099イト.dat");
    // Bytes that decode as neither encoding are shown as \x escapes, yet the row still reports the
    // original bytes.
    QTest::newRow("neither UTF-8 nor code page 932")
        << QByteArray("\xff\xfe.txt") << QStringLiteral("\\xFF\\xFE.txt");
    QTest::newRow("leading dash") << QByteArray("-n.dat") << QStringLiteral("-n.dat");
    QTest::newRow("line break") << QByteArray("a\nb.dat") << QStringLiteral("a\nb.dat");
    // 251 x's plus ".dat" make 255 bytes.
    QTest::newRow("255 bytes") << QByteArray(251, 'x') + ".dat"
                               << QString(251, QLatin1Char('x')) + QStringLiteral(".dat");
}

void FileListTest::namesKeepTheirBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QByteArray path = QFile::encodeName(m_folder->path()) + '/' + bytes;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The temporary folder's own clean-up reads names as text and would leave this one behind.
    const auto removeFile = qScopeGuard([&path] { ::unlink(path.constData()); });
    m_list->refresh();
    const int row = m_list->rowOf(shown);
    QVERIFY(row >= 0);
    m_list->setCurrentRow(row);
    // Exactly one report for one selection change, and it carries the file's bytes, not its shown
    // text.
    QCOMPARE(m_reports->size(), 1);
    QCOMPARE(m_reports->first().at(0).value<FileName>().bytes(), bytes);
    QCOMPARE(m_list->selectedFile().bytes(), bytes);
    // The list finds the file again by its bytes, as a window does after a save.
    m_list->setCurrentRow(0);
    QVERIFY(m_list->selectName(FileName::fromBytes(bytes)));
    QCOMPARE(m_list->selectedFile().bytes(), bytes);
}

void FileListTest::keyboardMoveReportsTheNewSelection() {
    m_list->setFocus();
    m_list->setCurrentRow(0);
    // Clearing here drops the report from setCurrentRow, leaving only what the key press emits.
    m_reports->clear();
    QTest::keyClick(m_list.get(), Qt::Key_Down);
    // Row 0 is A.TXT, so one Down key moves to row 1, b.dat.
    QCOMPARE(reported(), QStringList{QStringLiteral("b.dat")});
    QCOMPARE(m_list->selectedName(), QStringLiteral("b.dat"));
}

void FileListTest::focusWithoutSelectionReportsNothing() {
    // Tab focus on a list with nothing selected must not select a row of its own accord.
    m_list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(reported().isEmpty());
    QVERIFY(m_list->selectedName().isEmpty());
}

void FileListTest::clickOnTheSelectedNameReportsItAgain() {
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, centreOf(2));
    // The second click comes 500 ms after the first, so the two are separate clicks on the already
    // selected row, and each must be reported.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, centreOf(2), 500);
    QCOMPARE(reported(), (QStringList{QStringLiteral("c.txt"), QStringLiteral("c.txt")}));
}

void FileListTest::dragReportsWhereTheSelectionEnds() {
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, centreOf(0));
    // A move with the left button held (buttons LeftButton, button NoButton) drags the selection
    // from row 0 to row 1 before the release.
    QMouseEvent move(QEvent::MouseMove, centreOf(1), m_list->viewport()->mapToGlobal(centreOf(1)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_list->viewport(), &move);
    QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, centreOf(1));
    QVERIFY(!reported().isEmpty());
    // The drag may emit reports along the way; only the last must match where the selection ended,
    // b.dat.
    QCOMPARE(reported().last(), m_list->selectedName());
    QCOMPARE(m_list->selectedName(), QStringLiteral("b.dat"));
}

void FileListTest::refreshReportsNothing() {
    m_list->setCurrentRow(1);
    // Clearing leaves only what refresh itself would emit, and a refresh that keeps the selection
    // must emit nothing.
    m_reports->clear();
    m_list->refresh();
    QVERIFY(reported().isEmpty());
}

// Each row is read as the list shows it, and the selected row as the one in focus.
void FileListTest::screenReaderReadsTheShownNames() {
    m_list->setFocus();
    // Row 1 is b.dat, which the focused child must name.
    m_list->setCurrentRow(1);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m_list.get());
    QVERIFY(face);
    QStringList read;
    for (int row = 0; row < face->childCount(); ++row)
        read << face->child(row)->text(QAccessible::Name);
    QCOMPARE(read, (QStringList{QStringLiteral("A.TXT"), QStringLiteral("b.dat"), QStringLiteral("c.txt")}));
    QAccessibleInterface* focused = face->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("b.dat"));
}

QTEST_MAIN(FileListTest)
#include "tst_file_list.moc"
