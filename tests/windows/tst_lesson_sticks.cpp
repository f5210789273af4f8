// A learner's lesson stick in the main window: FAT32, exFAT and NTFS through their FUSE drivers,
// used by an ordinary user. A stick that can be written takes the working files beside the lesson;
// a write-protected one is left as it is, and the working files go to the learner's own cache.
// The folders of an unpacked archive open by their names' own bytes, whatever encoding they are in.

#include "core/PageTable.h"
#include "core/WorkingPlace.h"
#include "support/ChildProcess.h"
#include "support/DiskBytes.h"
#include "support/ScriptedRandom.h"
#include "support/SwitchingSupport.h"
#include "support/TestSupport.h"
#include "support/UsbStick.h"
#include "windows/common/Fonts.h"
#include "windows/common/ShuffleRandom.h"
#include "windows/files/FolderList.h"
#include "windows/study/MainWindow.h"
#include "windows/study/StudyCards.h"
#include "windows/widgets/TextBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

using namespace zelk;
using namespace zelk::test;

namespace {

// The page with its ten pairs in reverse order, the header lines where they were.
QStringList reversedPairs(const QStringList& page) {
    QStringList lines = page.mid(0, 3);
    for (int k = 10; k >= 1; --k)
        lines << page.at(2 + k);
    for (int k = 10; k >= 1; --k)
        lines << page.at(12 + k);
    return lines;
}

} // namespace

class LessonSticksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadAndShuffle_data();
    void loadAndShuffle();
    void unpackedFoldersOpenByTheirBytes_data();
    void unpackedFoldersOpenByTheirBytes();

private:
    ScriptedMessages* m_messages = nullptr;
    QByteArray m_cacheBefore;
    // The learner's cache ($XDG_CACHE_HOME), owned by the user that runInChild runs as.
    std::unique_ptr<QTemporaryDir> m_cache;
};

void LessonSticksTest::initTestCase() {
    installFontSubstitutions();
    QApplication::setQuitOnLastWindowClosed(false);
    m_cacheBefore = qgetenv("XDG_CACHE_HOME");
}

void LessonSticksTest::init() {
    m_messages = &ScriptedMessages::install();
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    QVERIFY(handToChildUser(m_cache->path(), 0700));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache->path()));
}

void LessonSticksTest::cleanup() {
    settle();
    setMessagePort(nullptr);
    setShuffleRandom(nullptr);
    m_cache.reset();
    qputenv("XDG_CACHE_HOME", m_cacheBefore);
}

void LessonSticksTest::loadAndShuffle_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    for (const QString& kind : UsbStick::kinds()) {
        QTest::newRow(qPrintable(kind)) << kind << false;
        QTest::newRow(qPrintable(kind + QStringLiteral(", write-protected"))) << kind << true;
    }
}

void LessonSticksTest::loadAndShuffle() {
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    if (const QString reason = UsbStick::unavailable(kind); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    UsbStick stick(kind);
    QVERIFY2(stick.isMounted(), "the stick could not be mounted");
    const QStringList page = TempDataFolder::page();
    const QByteArray lesson = crlfLines(page);
    writeBytes(stick.filePath(QStringLiteral("unit1.dat")), lesson);
    if (readOnly)
        QVERIFY2(stick.remountReadOnly(), "the stick could not be put back write-protected");
    QCOMPARE(readBytes(stick.filePath(QStringLiteral("unit1.dat"))), lesson);

    PageTable table;
    auto window = std::make_unique<MainWindow>(table);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    showFolder(window.get(), stick.path());
    setShuffleRandom(
        std::make_unique<ScriptedRandom>(ScriptedRandom::forPermutation({13, 12, 11, 10, 9, 8, 7, 6, 5, 4})));
    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            clickFile(window.get(), QStringLiteral("unit1.dat"));
            for (int field = 1; field <= 23; ++field)
                if (window->study().fieldBox(field)->text() != page.at(field - 1))
                    return 1;
            // The load's working copy: on the stick, or in the learner's own folder for it.
            const QString copy =
                readOnly ? WorkingPlace::privateFolderPath(stick.path()) + QStringLiteral("/kpri.da1")
                         : stick.filePath(QStringLiteral("kpri.da1"));
            if (readBytes(copy) != lesson + "\r\n")
                return 4;
            window->shuffle();
            const QStringList shuffled = reversedPairs(page);
            for (int field = 1; field <= 23; ++field)
                if (window->study().fieldBox(field)->text() != shuffled.at(field - 1))
                    return 2;
            // Neither step asked or warned.
            if (!m_messages->shown.isEmpty())
                return 3;
            return 0;
        },
        limits);
    QCOMPARE(status, 0);
    window.reset();

    // The shuffle's result in the working copy: the lines, each with CR LF, and one more CR LF.
    const QByteArray result = crlfLines(reversedPairs(page)) + "\r\n";
    QCOMPARE(readBytes(stick.filePath(QStringLiteral("unit1.dat"))), lesson);
    const QString privateRoot = m_cache->path() + QStringLiteral("/zelkora");
    if (readOnly) {
        // Nothing written on the stick; the working copy in the learner's own folder for it.
        QCOMPARE(entries(stick.path()), QStringList{QStringLiteral("unit1.dat")});
        const QStringList places = entries(privateRoot);
        QCOMPARE(places.size(), 1);
        const QString place = privateRoot + QLatin1Char('/') + places.first();
        QCOMPARE(entries(place), QStringList{QStringLiteral("kpri.da1")});
        QCOMPARE(readBytes(place + QStringLiteral("/kpri.da1")), result);
        // The learner's alone.
        QCOMPARE(QFileInfo(place).permissions() & QFile::ReadOther, QFile::Permissions());
        QCOMPARE(QFileInfo(place + QStringLiteral("/kpri.da1")).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    } else {
        // The working copy beside the lesson, no scratch file left, nothing in the cache.
        QCOMPARE(entries(stick.path()),
                 (QStringList{QStringLiteral("kpri.da1"), QStringLiteral("unit1.dat")}));
        QCOMPARE(readBytes(stick.filePath(QStringLiteral("kpri.da1"))), result);
        QCOMPARE(entries(privateRoot), QStringList());
    }
}

void LessonSticksTest::unpackedFoldersOpenByTheirBytes_data() {
    // The folders of an unpacked archive, from the outside in, each as its bytes and as the
    // folder list shows it, and the lesson file in the last one.
    QTest::addColumn<QByteArrayList>("folders");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fileShown");

    // 第1課 and 第1課.dat as a Japanese Windows archive unpacks them with Debian's unzip.
    const QByteArray cp932 = "\x91\xe6"
                             "1\x89\xdb";
    QTest::newRow("code page 932 names") << QByteArrayList{cp932} << QStringList{QStringLiteral("第1課")}
                                         << cp932 + ".dat" << QStringLiteral("第1課.dat");
    QTest::newRow("a UTF-8 folder in a code page 932 one")
        << QByteArrayList{cp932, "練習"} << QStringList{QStringLiteral("第1課"), QStringLiteral("練習")}
        << QByteArray("unit1.dat") << QStringLiteral("unit1.dat");
    QTest::newRow("bytes of no encoding")
        << QByteArrayList{"\xff\xfe"} << QStringList{QStringLiteral("\\xFF\\xFE")} << QByteArray("\xfe.dat")
        << QStringLiteral("\\xFE.dat");
    QTest::newRow("decomposed, as a Mac writes them")
        << QByteArrayList{"\xe3\x82\xab\xe3\x82\x99"} << QStringList{QStringLiteral("カ\u3099")}
        << QByteArray("\xe3\x82\xab\xe3\x82\x99.dat") << QStringLiteral("カ\u3099.dat");
}

void LessonSticksTest::unpackedFoldersOpenByTheirBytes() {
    QFETCH(QByteArrayList, folders);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, file);
    QFETCH(QString, fileShown);
    QTemporaryDir archive;
    QVERIFY(archive.isValid());
    QByteArray folder = QFile::encodeName(archive.path());
    const auto removeUnpacked = qScopeGuard([top = folder + '/' + folders.first()] { removeTree(top); });
    for (const QByteArray& name : folders) {
        folder += '/' + name;
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    }
    const QStringList page = TempDataFolder::page();
    const QByteArray lesson = crlfLines(page);
    writeBytes(FileName::fromBytes(folder + '/' + file), lesson);

    PageTable table;
    auto window = std::make_unique<MainWindow>(table);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    showFolder(window.get(), archive.path());
    // The learner opens each folder in the folder list, where it shows by its name.
    auto* folderList = window->findChild<FolderList*>(QStringLiteral("Dir1"));
    for (const QString& name : shown) {
        QListWidgetItem* item = nullptr;
        for (int row = 0; row < folderList->count(); ++row)
            if (folderList->item(row)->text().trimmed() == name)
                item = folderList->item(row);
        QVERIFY2(item, qPrintable(name));
        folderList->setFocus();
        folderList->setCurrentItem(item);
        QTest::keyClick(folderList, Qt::Key_Return);
    }
    QCOMPARE(folderList->path().bytes(), folder);
    QCOMPARE(folderList->currentItem()->text().trimmed(), shown.last());

    setShuffleRandom(
        std::make_unique<ScriptedRandom>(ScriptedRandom::forPermutation({13, 12, 11, 10, 9, 8, 7, 6, 5, 4})));
    clickFile(window.get(), fileShown);
    for (int field = 1; field <= 23; ++field)
        QCOMPARE(window->study().fieldBox(field)->text(), page.at(field - 1));
    window->shuffle();
    const QStringList shuffled = reversedPairs(page);
    for (int field = 1; field <= 23; ++field)
        QCOMPARE(window->study().fieldBox(field)->text(), shuffled.at(field - 1));
    QCOMPARE(m_messages->shown.size(), 0);
    window.reset();

    // The working copy went beside the lesson, into the folder of those very bytes.
    QByteArrayList expected{file, "kpri.da1"};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(entryBytes(folder), expected);
    QCOMPARE(readBytes(FileName::fromBytes(folder + "/kpri.da1")), crlfLines(shuffled) + "\r\n");
    // Nothing was made under a name that merely looks the same.
    QCOMPARE(entryBytes(QFile::encodeName(archive.path())), QByteArrayList{folders.first()});
}

QTEST_MAIN(LessonSticksTest)
#include "tst_lesson_sticks.moc"
