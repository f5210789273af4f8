// The loader: a window's table filled from a data file, page 1 shown, the working copy written.

#include "core/Cp932.h"
#include "core/DataFolder.h"
#include "core/DataLoader.h"
#include "core/ProcessGuards.h"
#include "core/TextFiles.h"
#include "support/ChildProcess.h"
#include "support/CoreTestSupport.h"
#include "support/PlantedFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelk;
using namespace zelk::test;

// Registers LoadStep with Qt's meta-type system, which QVariant needs before the type can travel
// through QTest data columns or be printed by a failing comparison.
Q_DECLARE_METATYPE(zelk::LoadStep)

namespace {

// Callers count fields from 1 as the pages do, while the recorded boxes are a 0-based list, so
// field 1 is boxes[0]; the stored bytes are code page 932 and are decoded here so the checks can
// compare readable text.
QString box(const RecordingWindow& window, int field) {
    return Cp932::decode(window.boxes.at(field - 1));
}

// The window steps of a load that reads `name`, in the order the windows rely on.
QStringList loadSteps(const QString& name, const QString& path, const QString& indicator) {
    // Eight steps: "indicator 1/0" comes before anything is read, so a load that cannot open its
    // file records only that one step; the name is shown twice, around the page and the final
    // indicator, and "buffer" and "question" always come last. For a two-page file the indicator
    // argument is "1/2".
    return {QStringLiteral("indicator 1/0"), QStringLiteral("name ") + name,
            QStringLiteral("page"),          QStringLiteral("indicator ") + indicator,
            QStringLiteral("path ") + path,  QStringLiteral("name ") + name,
            QStringLiteral("buffer"),        QStringLiteral("question")};
}

} // namespace

// Each private slot is one case; QTest calls init before every one of them, and a slot ending in
// _data supplies the rows for the slot of the same name.
class DataLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void onePage_data();
    void onePage();
    void stepOrder();
    void workingCopy_data();
    void workingCopy();
    void trailingEmptyLineMakesTwoPages();
    void zeroBytes();
    void shortFileKeepsField23();
    void shorterSecondFile();
    void folderEndingInSeparator();
    void unopenableFile_data();
    void unopenableFile();
    void workingCopyCannotBeWritten();
    void plantedWorkingCopy_data();
    void plantedWorkingCopy();
    void workingCopyKeepsPrivateFilesPrivate_data();
    void workingCopyKeepsPrivateFilesPrivate();
    void workingCopyThatCannotBeCleared();
    void fileSizeLimit();
    void unusableFiles_data();
    void unusableFiles();
    void dataFileIsNotWritten();

private:
    // Held by unique_ptr so init can replace it; reassigning destroys the previous QTemporaryDir,
    // which removes the folder and whatever the previous case left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder every case hands to loaddata, and where kpri.da1 is expected to appear.
    QString m_folder;
};

void DataLoaderTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // If no temporary folder could be made, the case fails here before its own body runs.
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path();
}

void DataLoaderTest::onePage_data() {
    QTest::addColumn<QByteArray>("name");
    // The two rows differ only in the bytes of the name; both expect the window to show the same
    // name and path, while the folder entry keeps the raw bytes (checked at the end of onePage).
    QTest::newRow("UTF-8 name") << QByteArray("県.dat");
    // As a Japanese Windows archive unpacks it: shown as 県.dat, opened by these bytes.
    QTest::newRow("code page 932 name") << QByteArray("\x8c\xa7.dat");
}

void DataLoaderTest::onePage() {
    QFETCH(QByteArray, name);
    // fromBytes keeps the name as raw bytes, so the file is created, loaded and removed under
    // exactly those bytes, not under a re-encoded text.
    const FileName file = FileName::fromBytes(name);
    writeBytes(FileName::inFolder(m_folder, file), readBytes(QStringLiteral(ZELK_FIXTURES "/one-page.dat")));
    // The guard runs on every exit from the function, including the early return of a failing
    // QCOMPARE, and unlinks by raw bytes so the code page 932 name is reached too.
    const auto removeFile =
        qScopeGuard([&] { ::unlink(FileName::inFolder(m_folder, file).bytes().constData()); });
    // Declared before the window, so it is destroyed after the window that was built over it.
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);

    const LoadOutcome outcome = loaddata(*table, m_folder, file, window);

    QVERIFY(outcome.ok());
    // The one-page fixture fills exactly one page, so the count is 1, page 1 is current and the
    // indicator reads "1/1".
    QCOMPARE(table->pageCount(), 1);
    QCOMPARE(table->currentPage(), 1);
    QCOMPARE(window.indicator, QStringLiteral("1/1"));
    QCOMPARE(window.fileName, QStringLiteral("県.dat"));
    QCOMPARE(window.path, m_folder + QStringLiteral("/県.dat"));
    // Fields 1 to 3 are the file's first three lines: the title, the kind of answer and the
    // instruction.
    QCOMPARE(box(window, 1), QStringLiteral("都道府県"));
    QCOMPARE(box(window, 2), QStringLiteral("県庁所在地"));
    QCOMPARE(box(window, 3), QStringLiteral("県庁所在地を答えなさい。"));
    // Card k: line 3 + k on its question face, line 13 + k on its answer face.
    QCOMPARE(box(window, CardPage::questionField(3)), QStringLiteral("栃木県"));
    // Worked example of the rule above: card 3's question face is field 6 and its answer face
    // field 16; card 10, the last, uses fields 13 and 23, so one page holds 23 fields.
    QCOMPARE(box(window, CardPage::answerField(3)), QStringLiteral("宇都宮市"));
    QCOMPARE(box(window, CardPage::questionField(10)), QStringLiteral("愛媛県"));
    QCOMPARE(box(window, CardPage::answerField(10)), QStringLiteral("松山市"));
    // Set by the final "question" step, which turns every card to its question face.
    QVERIFY(window.allQuestions);

    // The working copy: the 23 lines and one empty line, and the buffer box holds the lines.
    const QByteArray data = readBytes(QStringLiteral(ZELK_FIXTURES "/one-page.dat"));
    // kpri.da1 is written next to the data file and holds the file's bytes plus one more CR LF,
    // that is one extra empty line.
    QCOMPARE(readBytes(m_folder + QStringLiteral("/kpri.da1")), data + "\r\n");
    // The buffer box gets the lines without that extra empty line.
    QCOMPARE(window.buffer, data);
    // Only the working copy and the data file are in the folder, compared as raw bytes, so no
    // temporary file is left behind.
    QCOMPARE(entryBytes(m_folder), (QByteArrayList{"kpri.da1", name}));
}

void DataLoaderTest::stepOrder() {
    // Two pages: the "a" texts, then pageTexts with an empty prefix, so the indicator argument
    // below is "1/2".
    writeBytes(m_folder + QStringLiteral("/a.dat"),
               crlfLines(pageTexts(QStringLiteral("a")) + pageTexts({})));
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("a.dat"), window).ok());
    QCOMPARE(window.steps,
             loadSteps(QStringLiteral("a.dat"), m_folder + QStringLiteral("/a.dat"), QStringLiteral("1/2")));

    // A second load goes through the same steps from "1/0" again.
    window.steps.clear();
    // Loading again into the same table and window starts once more from "indicator 1/0" and
    // records the same eight steps as loadSteps.
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("a.dat"), window).ok());
    QCOMPARE(window.steps.first(), QStringLiteral("indicator 1/0"));
    QCOMPARE(window.steps.size(), 8);
}

void DataLoaderTest::workingCopy_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("copy");

    const QByteArray page = readBytes(QStringLiteral(ZELK_FIXTURES "/one-page.dat"));
    // Each row pairs the data file's bytes with the working copy expected from them; the buffer
    // and workingCopyBytes are checked against the same column.
    QTest::newRow("23 lines") << page << page + "\r\n";
    QTest::newRow("no final CR LF") << readBytes(QStringLiteral(ZELK_FIXTURES "/no-final-crlf.dat"))
                                    << page + "\r\n";
    QTest::newRow("trailing empty line") << page + "\r\n" << page + "\r\n\r\n";
    // An empty file still yields a copy: just the extra empty line, a single CR LF.
    QTest::newRow("zero bytes") << QByteArray() << QByteArray("\r\n");
    QTest::newRow("one empty line") << QByteArray("\r\n") << QByteArray("\r\n\r\n");
    // A lone LF becomes CR LF, a missing final line end is added, then the extra empty line:
    // "a\nb\r\n" gives "a\r\nb\r\n\r\n".
    QTest::newRow("lone LF becomes CR LF") << QByteArray("a\nb\r\n") << QByteArray("a\r\nb\r\n\r\n");
    // An LF followed by a CR counts as one line end, not two: "a\n\rb\n\r" gives two lines, not
    // four.
    QTest::newRow("LF CR becomes CR LF") << QByteArray("a\n\rb\n\r") << QByteArray("a\r\nb\r\n\r\n");
    // The byte-order mark stays as the first three bytes; only the line ends change.
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF"
                                                        "a\nb")
                                          << QByteArray("\xEF\xBB\xBF"
                                                        "a\r\nb\r\n\r\n");
    QTest::newRow("lone CR becomes CR LF") << QByteArray("a\rb") << QByteArray("a\r\nb\r\n\r\n");
    QTest::newRow("commas and quotes kept")
        << QByteArray(" \"x,y\" ,z \r\n") << QByteArray(" \"x,y\" ,z \r\n\r\n");
    // Bytes that decode to nothing in code page 932 are copied unchanged, so the copy works on
    // bytes, not on decoded text.
    QTest::newRow("bytes that are not code page 932")
        << QByteArray("\x81\x20\xff\r\n") << QByteArray("\x81\x20\xff\r\n\r\n");
}

void DataLoaderTest::workingCopy() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, copy);
    writeBytes(m_folder + QStringLiteral("/d.dat"), data);
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("d.dat"), window).ok());
    QCOMPARE(readBytes(m_folder + QStringLiteral("/kpri.da1")), copy);
    // chopped(2) drops the final CR LF: for zero bytes the copy is "\r\n" and the buffer is empty.
    QCOMPARE(window.buffer, copy.chopped(2));
    // workingCopyBytes gives the same bytes without touching the disk, so the written file and the
    // pure conversion must agree.
    QCOMPARE(workingCopyBytes(data), copy);
    // The data file itself is left as it was.
    QCOMPARE(readBytes(m_folder + QStringLiteral("/d.dat")), data);
}

void DataLoaderTest::trailingEmptyLineMakesTwoPages() {
    // The fixture ends with an empty line after its page; that line alone opens page 2, while page
    // 1 still shows its first and last fields.
    QVERIFY(QFile::copy(QStringLiteral(ZELK_FIXTURES "/trailing-empty-line.dat"),
                        m_folder + QStringLiteral("/t.dat")));
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("t.dat"), window).ok());
    QCOMPARE(table->pageCount(), 2);
    QCOMPARE(window.indicator, QStringLiteral("1/2"));
    QCOMPARE(box(window, 1), QStringLiteral("都道府県"));
    QCOMPARE(box(window, 23), QStringLiteral("松山市"));
}

void DataLoaderTest::zeroBytes() {
    writeBytes(m_folder + QStringLiteral("/empty.dat"), QByteArray());
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("empty.dat"), window).ok());
    // A file with no lines gives no pages and the indicator "1/0", yet the load still counts as
    // ok.
    QCOMPARE(table->pageCount(), 0);
    QCOMPARE(window.indicator, QStringLiteral("1/0"));
    // A table that no load has filled shows empty texts.
    for (int f = 1; f <= CardPage::FieldCount; ++f)
        QCOMPARE(window.boxes.at(f - 1), QByteArray());
    // The copy of zero bytes is the single extra CR LF, and the full eight steps still run with
    // "1/0".
    QCOMPARE(readBytes(m_folder + QStringLiteral("/kpri.da1")), QByteArray("\r\n"));
    QCOMPARE(window.steps, loadSteps(QStringLiteral("empty.dat"), m_folder + QStringLiteral("/empty.dat"),
                                     QStringLiteral("1/0")));
}

void DataLoaderTest::shortFileKeepsField23() {
    auto table = std::make_unique<PageTable>();
    // Every field starts with old text, so any field this load does not write is seen to keep it.
    fillWithOldText(*table);
    const QStringList texts = pageTexts(QStringLiteral("新"));
    // Only the first 22 lines: field 23, card 10's answer, gets no line.
    writeBytes(m_folder + QStringLiteral("/22.dat"), crlfLines(texts.mid(0, 22)));
    RecordingWindow window(*table);
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("22.dat"), window).ok());
    QCOMPARE(window.indicator, QStringLiteral("1/1"));
    // Field 22 is card 9's answer (13 + 9), the last line the file has; the indicator is still
    // "1/1".
    QCOMPARE(box(window, 22), QStringLiteral("新答9"));
    // boxes[22] is field 23, compared as raw bytes with the old text of page 1, field 23.
    QCOMPARE(window.boxes.at(22), oldText(1, 23));
}

void DataLoaderTest::shorterSecondFile() {
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);
    writeBytes(m_folder + QStringLiteral("/long.dat"),
               crlfLines(pageTexts(QStringLiteral("長")) + pageTexts(QStringLiteral("長2"))));
    // Five lines fill fields 1 to 5: the three header lines and the questions of cards 1 and 2.
    writeBytes(m_folder + QStringLiteral("/short.dat"), crlfLines(pageTexts(QStringLiteral("短")).mid(0, 5)));
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("long.dat"), window).ok());
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("short.dat"), window).ok());

    // The page count drops to 1 after the short file, though page 2 still holds the long file's
    // text (checked below).
    QCOMPARE(window.indicator, QStringLiteral("1/1"));
    QCOMPARE(box(window, 1), QStringLiteral("短題名"));
    QCOMPARE(box(window, 5), QStringLiteral("短問2"));
    // The first file's later fields show on the cards.
    QCOMPARE(box(window, 6), QStringLiteral("長問3"));
    QCOMPARE(box(window, 23), QStringLiteral("長答10"));
    // Page 2 is read from the table directly; the indicator no longer counts it.
    QCOMPARE(Cp932::decode(table->page(2).field(1)), QStringLiteral("長2題名"));
    // The working copy follows the second file alone.
    QCOMPARE(readBytes(m_folder + QStringLiteral("/kpri.da1")),
             crlfLines(pageTexts(QStringLiteral("短")).mid(0, 5)) + "\r\n");
}

void DataLoaderTest::folderEndingInSeparator() {
    // A folder path that ends with its separator, as the root "/" does, gets no second one.
    writeBytes(m_folder + QStringLiteral("/a.dat"), crlfLines(pageTexts(QStringLiteral("a"))));
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);
    // The folder is passed with its separator already at the end.
    const QString folder = m_folder + QLatin1Char('/');
    QVERIFY(loaddata(*table, folder, QStringLiteral("a.dat"), window).ok());
    QCOMPARE(window.path, m_folder + QStringLiteral("/a.dat"));
    QVERIFY(!window.path.contains(QStringLiteral("//")));
    QVERIFY(QFile::exists(m_folder + QStringLiteral("/kpri.da1")));
    // The same rule at the root: "/" joined with "a.dat" is "/a.dat".
    QCOMPARE(FileName::inFolder(QStringLiteral("/"), QStringLiteral("a.dat")).text(),
             QStringLiteral("/a.dat"));
}

void DataLoaderTest::unopenableFile_data() {
    QTest::addColumn<QString>("name");
    // gone.dat is never created; sub.dat is the folder made below; the empty name joins to the
    // folder itself.
    QTest::newRow("removed after the list was filled") << QStringLiteral("gone.dat");
    QTest::newRow("a folder") << QStringLiteral("sub.dat");
    QTest::newRow("no name") << QString();
}

void DataLoaderTest::unopenableFile() {
    QFETCH(QString, name);
    // The folder is made in every row, so the "a folder" row finds it and the other rows simply
    // leave it unused.
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("sub.dat")));
    auto table = std::make_unique<PageTable>();
    fillWithOldText(*table);
    // Old text and four pages before the load, so a page count of 0 afterwards shows the reset ran
    // while the field texts did not change.
    table->setPageCount(4);
    RecordingWindow window(*table);

    const LoadOutcome outcome = loaddata(*table, m_folder, name, window);

    QCOMPARE(outcome.failedStep, LoadStep::OpenDataFile);
    QVERIFY(!outcome.ok());
    // The outcome carries the joined path even for the empty name, built the same way as
    // FileName::inFolder does.
    QCOMPARE(outcome.path, FileName::inFolder(m_folder, name).text());
    QVERIFY(!outcome.reason.isEmpty());
    // Step 1 has run: the indicator reads 1/0; nothing else was shown, the pages are untouched.
    QCOMPARE(window.steps, QStringList{QStringLiteral("indicator 1/0")});
    QCOMPARE(table->pageCount(), 0);
    QCOMPARE(table->page(1).field(1), oldText(1, 1));
    // Nothing is written when the data file cannot be opened.
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("/kpri.da1")));
}

void DataLoaderTest::workingCopyCannotBeWritten() {
    // A folder in the working copy's place cannot be written, whoever runs the test.
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("kpri.da1")));
    writeBytes(m_folder + QStringLiteral("/a.dat"), crlfLines(pageTexts(QStringLiteral("a"))));
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);

    const LoadOutcome outcome = loaddata(*table, m_folder, QStringLiteral("a.dat"), window);

    // The failure names the working copy's path, but only after all eight steps have run with
    // "1/1".
    QCOMPARE(outcome.failedStep, LoadStep::WriteWorkingCopy);
    QCOMPARE(outcome.path, m_folder + QStringLiteral("/kpri.da1"));
    QVERIFY(!outcome.reason.isEmpty());
    // The cards still show the file and still turn to their questions.
    QCOMPARE(window.steps,
             loadSteps(QStringLiteral("a.dat"), m_folder + QStringLiteral("/a.dat"), QStringLiteral("1/1")));
    QCOMPARE(box(window, 1), QStringLiteral("a題名"));
    // The folder standing in the copy's place is neither removed nor replaced.
    QVERIFY(QFileInfo(m_folder + QStringLiteral("/kpri.da1")).isDir());
}

void DataLoaderTest::plantedWorkingCopy_data() {
    QTest::addColumn<QString>("planted");
    // One row for each planted kind, named by the kind.
    for (const QString& kind : plantedKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void DataLoaderTest::plantedWorkingCopy() {
    // An archive or a classmate left something under kpri.da1: the learner's click loads the
    // cards, and the file behind a link stays as it was (or missing).
    QFETCH(QString, planted);
    // Kinds that need a second user's files can only be set up by root.
    if (needsSecondUser(planted) && !runsAsRoot())
        QSKIP("a second user's files need the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    const QByteArray data = crlfLines(pageTexts(QStringLiteral("a")));
    writeBytes(home.inFolder(QStringLiteral("a.dat")), data);
    // The child user, who runs the load, owns the data file and can read it through its 0644 mode.
    QVERIFY(handToChildUser(home.inFolder(QStringLiteral("a.dat")), 0644));
    // Whatever this kind is stands under the working copy's name before the load.
    QVERIFY(home.plant(planted, workingCopyName()));
    // asLearner runs the body as the child user and hands back its return value: 0 means loaded
    // with card 1's question in field 4, 1 a failed load, 2 the wrong text.
    const int status = asLearner([&] {
        auto table = std::make_unique<PageTable>();
        RecordingWindow window(*table);
        const LoadOutcome outcome = loaddata(*table, home.folder(), QStringLiteral("a.dat"), window);
        if (!outcome.ok())
            return 1;
        return box(window, 4) == QStringLiteral("a問1") ? 0 : 2;
    });
    QCOMPARE(status, 0);
    QVERIFY(home.victimUntouched());
    const QString workingCopy = home.inFolder(workingCopyName());
    // The copy is a plain file, not the planted link, with the data plus the extra CR LF, owned by
    // the learner.
    QVERIFY(!QFileInfo(workingCopy).isSymLink());
    QCOMPARE(readBytes(workingCopy), data + "\r\n");
    QCOMPARE(QFileInfo(workingCopy).ownerId(), childUserId());
}

void DataLoaderTest::workingCopyKeepsPrivateFilesPrivate_data() {
    QTest::addColumn<unsigned>("dataMode");
    QTest::addColumn<unsigned>("umask");
    QTest::addColumn<QString>("reached");  // "directly", "through a link", "in a folder of another group"
    QTest::addColumn<bool>("earlierCopy"); // a readable kpri.da1 from an earlier load is there
    QTest::addColumn<unsigned>("expected");
    const QString direct = QStringLiteral("directly");
    const QString link = QStringLiteral("through a link");
    const QString otherGroup = QStringLiteral("in a folder of another group");
    // Worked rows: the copy's mode follows the data file's, narrowed further by the umask; 0644
    // under umask 077 gives 0644 & ~077 = 0600.
    QTest::newRow("private data file") << 0600u << 022u << direct << false << 0600u;
    // An earlier 0644 copy does not make the new copy of a 0600 file readable.
    QTest::newRow("private data file, readable earlier copy") << 0600u << 022u << direct << true << 0600u;
    QTest::newRow("group-readable data file") << 0640u << 022u << direct << true << 0640u;
    QTest::newRow("readable data file") << 0644u << 022u << direct << false << 0644u;
    QTest::newRow("readable data file, strict umask") << 0644u << 077u << direct << false << 0600u;
    // A 0444 data file still gives an owner-writable 0644 copy, not a read-only one.
    QTest::newRow("read-only data file") << 0444u << 022u << direct << false << 0644u;
    // A classmate's link to the learner's diary, or to a readable file in a private folder.
    QTest::newRow("private diary through a link") << 0600u << 022u << link << true << 0600u;
    // Reached through a link, even a readable file gives a private 0600 copy.
    QTest::newRow("readable file through a link") << 0644u << 022u << link << false << 0600u;
    // A class folder that gives new files its own group: that group reads nothing of the copy.
    QTest::newRow("group-readable data file, shared folder") << 0640u << 022u << otherGroup << true << 0600u;
    // In the shared folder the group bits go: 0644 gives 0604 and 0640 gives 0600, so the folder's
    // group reads nothing while others keep what the file allowed.
    QTest::newRow("readable data file, shared folder") << 0644u << 022u << otherGroup << false << 0604u;
}

void DataLoaderTest::workingCopyKeepsPrivateFilesPrivate() {
    QFETCH(unsigned, dataMode);
    QFETCH(unsigned, umask);
    QFETCH(QString, reached);
    QFETCH(bool, earlierCopy);
    QFETCH(unsigned, expected);
    // Only the third way of reaching the file needs another group, and only root can hand the
    // folder to it.
    const bool sharedFolder = reached == QLatin1String("in a folder of another group");
    if (sharedFolder && !runsAsRoot())
        QSKIP("a folder of another group needs the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    // Through a link, the data is diary.txt outside the class folder, and unit6.dat in the folder
    // becomes a link to it (below).
    const QString dataFile = reached == QLatin1String("through a link")
                                 ? home.home() + QStringLiteral("/diary.txt")
                                 : home.inFolder(QStringLiteral("unit6.dat"));
    writeBytes(dataFile, crlfLines(pageTexts(QStringLiteral("d"))));
    QVERIFY(handToChildUser(dataFile, dataMode));
    if (dataFile != home.inFolder(QStringLiteral("unit6.dat")))
        QVERIFY(QFile::link(dataFile, home.inFolder(QStringLiteral("unit6.dat"))));
    // The earlier copy is the learner's own and readable by all.
    if (earlierCopy) {
        writeBytes(home.inFolder(workingCopyName()), "an earlier, readable load\r\n");
        QVERIFY(handToChildUser(home.inFolder(workingCopyName()), 0644));
    }
    if (sharedFolder) {
        // The class's group owns the folder and, through its set-group-ID bit, every new file.
        const QByteArray folder = QFile::encodeName(home.folder());
        // Both calls must succeed before the load runs; the set-group-ID bit in 02775 makes new
        // files take the folder's group.
        QCOMPARE(::chown(folder.constData(), childUserId(), 65533), 0);
        QCOMPARE(::chmod(folder.constData(), 02775), 0);
    }
    const int status = asLearner([&] {
        ::umask(mode_t(umask));
        auto table = std::make_unique<PageTable>();
        // Only the outcome is used, so the window records nothing.
        SilentWindow window;
        return loaddata(*table, home.folder(), QStringLiteral("unit6.dat"), window).ok() ? 0 : 1;
    });
    QCOMPARE(status, 0);
    struct stat copied {};
    QCOMPARE(::stat(QFile::encodeName(home.inFolder(workingCopyName())).constData(), &copied), 0);
    // Only the permission bits are compared; the file type and the special bits are masked off.
    QCOMPARE(unsigned(copied.st_mode & 0777), expected);
}

void DataLoaderTest::workingCopyThatCannotBeCleared() {
    // A classmate's kpri.da1 in a folder the learner may not change: the load shows the cards and
    // reports the working copy as not written; the classmate's file keeps its text.
    if (!runsAsRoot())
        QSKIP("a second user's files need the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    writeBytes(home.inFolder(QStringLiteral("a.dat")), crlfLines(pageTexts(QStringLiteral("a"))));
    // A file of the classmate's stands under the working copy's name.
    QVERIFY(home.plant(QStringLiteral("classmate's file"), workingCopyName()));
    // With 0555 the learner may not add, remove or rename entries in the folder, so the planted
    // file can be neither cleared nor replaced.
    QVERIFY(handToChildUser(home.folder(), 0555));
    const int status = asLearner([&] {
        auto table = std::make_unique<PageTable>();
        RecordingWindow window(*table);
        const LoadOutcome outcome = loaddata(*table, home.folder(), QStringLiteral("a.dat"), window);
        // Both must hold: the working copy is reported as not written and card 1 still shows the
        // title "a題名".
        return outcome.failedStep == LoadStep::WriteWorkingCopy && box(window, 1) == QStringLiteral("a題名")
                   ? 0
                   : 1;
    });
    // Restored before the QCOMPARE below, because a failing comparison returns at once and would
    // leave the folder read-only.
    QVERIFY(handToChildUser(home.folder(), 0775));
    QCOMPARE(status, 0);
    QCOMPARE(readBytes(home.inFolder(workingCopyName())), QByteArray("the classmate's text\r\n"));
}

void DataLoaderTest::fileSizeLimit() {
    // Under a file-size limit the working copy cannot be written whole: the load goes on quietly
    // with the program's guard in place, where the system would otherwise end the process.
    const QByteArray data = crlfLines(pageTexts(QStringLiteral("a"))) + QByteArray(8192, 'x');
    writeBytes(m_folder + QStringLiteral("/a.dat"), data);
    ChildLimits limits;
    limits.fileSizeLimit = 4096;
    // The system's signal for an oversized write keeps its default action in the child, so only
    // the guard keeps the process running.
    limits.ignoreFileSizeSignal = false;
    const int status = runInChild(
        [&] {
            // The guard is set before the load, as the program does.
            guardFileWrites();
            auto table = std::make_unique<PageTable>();
            RecordingWindow window(*table);
            const LoadOutcome outcome = loaddata(*table, m_folder, QStringLiteral("a.dat"), window);
            if (outcome.failedStep != LoadStep::WriteWorkingCopy)
                return 1;
            // The last step is still "question": the cards were turned after the failed write; 1
            // and 2 tell the two failures apart.
            return window.steps.last() == QStringLiteral("question") ? 0 : 2;
        },
        limits);
    QCOMPARE(status, 0);
    // The data file keeps its bytes and 8192-byte tail.
    QCOMPARE(readBytes(m_folder + QStringLiteral("/a.dat")), data);
}

void DataLoaderTest::unusableFiles_data() {
    QTest::addColumn<unsigned>("folderMode");
    QTest::addColumn<unsigned>("fileMode");
    QTest::addColumn<int>("failedStep");
    QTest::addColumn<QString>("indicator");
    // The working copy goes to the learner's own folder for it: see tst_shuffle.
    QTest::newRow("read-only folder") << 0555u << 0644u << int(LoadStep::Done) << QStringLiteral("1/1");
    // An unreadable data file stops at the open, before any page, so the indicator stays "1/0".
    QTest::newRow("unreadable data file")
        << 0755u << 0000u << int(LoadStep::OpenDataFile) << QStringLiteral("1/0");
}

void DataLoaderTest::unusableFiles() {
    // Run as a user for whom the modes hold: CI runs the tests as root.
    QFETCH(unsigned, folderMode);
    QFETCH(unsigned, fileMode);
    QFETCH(int, failedStep);
    QFETCH(QString, indicator);
    const QString dataFile = m_folder + QStringLiteral("/a.dat");
    writeBytes(dataFile, crlfLines(pageTexts(QStringLiteral("a"))));
    // The child user owns both the file and the folder, so their modes apply to it.
    QVERIFY(handToChildUser(dataFile, fileMode));
    QVERIFY(handToChildUser(m_folder, folderMode));
    // A cache folder of the child user's own, mode 0700, which the child sees through
    // XDG_CACHE_HOME.
    QTemporaryDir cache;
    QVERIFY(handToChildUser(cache.path(), 0700));
    ChildLimits limits;
    // Without root the child cannot read or write past the modes set above.
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
            auto table = std::make_unique<PageTable>();
            RecordingWindow window(*table);
            const LoadOutcome outcome = loaddata(*table, m_folder, QStringLiteral("a.dat"), window);
            // Return codes: 1 a different failed step, 2 a different indicator, 3 cards not turned
            // after a failed write.
            if (int(outcome.failedStep) != failedStep)
                return 1;
            if (window.indicator != indicator)
                return 2;
            if (outcome.failedStep == LoadStep::WriteWorkingCopy &&
                window.steps.last() != QStringLiteral("question"))
                return 3; // the cards still turn to their questions
            return 0;
        },
        limits);
    // Restored before the QCOMPARE, since a failing comparison returns early and would leave the
    // folder with its test mode.
    QVERIFY(handToChildUser(m_folder, 0755));
    QCOMPARE(status, 0);
    // In neither row does a working copy appear in the data folder.
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("/kpri.da1")));
}

void DataLoaderTest::dataFileIsNotWritten() {
    const QString path = m_folder + QStringLiteral("/a.dat");
    writeBytes(path, crlfLines(pageTexts(QStringLiteral("a"))));
    // Three days back, so a write during the load would move the time far enough to be seen.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        // The file is opened only to set its time and is closed at the end of the block, before
        // the load.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const QDateTime before = QFileInfo(path).lastModified();
    auto table = std::make_unique<PageTable>();
    SilentWindow window;
    QVERIFY(loaddata(*table, m_folder, QStringLiteral("a.dat"), window).ok());
    // The modification time read before the load is unchanged after it, so loaddata never wrote
    // the data file.
    QCOMPARE(QFileInfo(path).lastModified(), before);
}

// Provides main with a QCoreApplication and no GUI, then runs every case of the class.
QTEST_GUILESS_MAIN(DataLoaderTest)
#include "tst_dataloader.moc"
