// The same cards written as Linux and Windows editors write them: code page 932 with CR LF, UTF-8
// with LF, UTF-8 with a byte-order mark and CR LF, UTF-8 with lone CRs, UTF-16 as Notepad's
// "Unicode" and a spreadsheet's "Unicode text" write it. Each twin must show the same cards in both
// study windows, print the same texts and shuffle into its own encoding; and the editor, saving a
// twin unchanged, must give back its bytes.

#include "core/Cp932.h"
#include "core/PageTable.h"
#include "core/TextCodec.h"
#include "support/ScriptedRandom.h"
#include "support/SwitchingSupport.h"
#include "support/TestSupport.h"
#include "windows/common/Fonts.h"
#include "windows/common/ShuffleRandom.h"
#include "windows/editor/EditorWindow.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/study/StudyCards.h"
#include "windows/widgets/TextBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <deque>
#include <memory>

using namespace zelk;
using namespace zelk::test;

namespace {

// The page of every twin: Japanese, half-width katakana, a quoted comma, full-width spaces.
QStringList twinPage() {
    QStringList lines{QStringLiteral("動物の名前"), QStringLiteral("その１"),
                      QStringLiteral("次の語の意味を答えましょう。")};
    for (int k = 1; k <= 10; ++k)
        lines << QStringLiteral("問%1　ﾈｺ・猫").arg(k);
    for (int k = 1; k <= 10; ++k)
        lines << (k == 3 ? QStringLiteral("\"cat, kitty\"") : QStringLiteral("答%1 ねこ").arg(k));
    return lines;
}

QString shown(int field) {
    const QString line = twinPage().at(field - 1);
    return line.startsWith(QLatin1Char('"')) ? line.mid(1, line.size() - 2) : line;
}

struct Twin {
    TextEncoding encoding;
    bool byteOrderMark; // UTF-8's; UTF-16 always has its own
    QByteArray lineEnd;
};

QByteArray twinBytes(const Twin& twin, const QStringList& lines) {
    const QString text = lines.join(QString::fromLatin1(twin.lineEnd)) + QString::fromLatin1(twin.lineEnd);
    switch (twin.encoding) {
    case TextEncoding::Cp932:
        return Cp932::encode(text).bytes;
    case TextEncoding::Utf8:
        return (twin.byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    case TextEncoding::Utf16Le:
        return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(text);
    case TextEncoding::Utf16Be:
        return QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(text);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Twin)

class FileEncodingsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twins_data();
    void twins();
    void unchangedEditorSave_data();
    void unchangedEditorSave();

private:
    QString m_startFolder;
    std::unique_ptr<TempDataFolder> m_folder;
};

void FileEncodingsTest::initTestCase() {
    installFontSubstitutions();
    QApplication::setQuitOnLastWindowClosed(false);
    m_startFolder = QDir::currentPath();
}

void FileEncodingsTest::init() {
    ScriptedMessages::install();
    m_folder = std::make_unique<TempDataFolder>();
}

void FileEncodingsTest::cleanup() {
    settle();
    QDir::setCurrent(m_startFolder);
    m_folder.reset();
    setMessagePort(nullptr);
    setShuffleRandom(nullptr);
}

void FileEncodingsTest::twins_data() {
    QTest::addColumn<Twin>("twin");
    QTest::newRow("code page 932, CR LF") << Twin{TextEncoding::Cp932, false, "\r\n"};
    QTest::newRow("UTF-8, LF") << Twin{TextEncoding::Utf8, false, "\n"};
    QTest::newRow("UTF-8 with byte-order mark, CR LF") << Twin{TextEncoding::Utf8, true, "\r\n"};
    QTest::newRow("UTF-8, lone CR") << Twin{TextEncoding::Utf8, false, "\r"};
    QTest::newRow("UTF-16 LE, CR LF") << Twin{TextEncoding::Utf16Le, false, "\r\n"};
    QTest::newRow("UTF-16 BE, LF") << Twin{TextEncoding::Utf16Be, false, "\n"};
    QTest::newRow("UTF-16 LE, lone CR") << Twin{TextEncoding::Utf16Le, false, "\r"};
}

void FileEncodingsTest::twins() {
    QFETCH(Twin, twin);
    const QByteArray bytes = twinBytes(twin, twinPage());
    m_folder->writeBytes(QStringLiteral("twin.dat"), bytes);
    QDir::setCurrent(m_folder->path());

    // The main window: the page table and the cards.
    PageTable mainTable;
    auto window = std::make_unique<MainWindow>(mainTable);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    clickFile(window.get(), QStringLiteral("twin.dat"));
    QCOMPARE(mainTable.pageCount(), 1);
    for (int field = 1; field <= 23; ++field) {
        QCOMPARE(mainTable.page(1).text(field), shown(field));
        QCOMPARE(window->study().fieldBox(field)->text(), shown(field));
    }
    // The printed texts are what the cards show.
    const SheetTexts texts = window->cardTexts();
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(texts.questions[size_t(k - 1)], shown(3 + k));
        QCOMPARE(texts.answers[size_t(k - 1)], shown(13 + k));
    }
    // The working copy keeps the file's encoding, with CR LF.
    const QByteArray workingCopy = m_folder->readBytes(QStringLiteral("kpri.da1"));
    QCOMPARE(workingCopy,
             twinBytes(Twin{twin.encoding, twin.byteOrderMark, "\r\n"}, twinPage() << QString()));

    // The shuffle: the pairs in reverse, in the file's own encoding and byte-order mark.
    setShuffleRandom(
        std::make_unique<ScriptedRandom>(ScriptedRandom::forPermutation({13, 12, 11, 10, 9, 8, 7, 6, 5, 4})));
    window->shuffle();
    QStringList reversed = twinPage().mid(0, 3);
    for (int k = 10; k >= 1; --k)
        reversed << twinPage().at(2 + k);
    for (int k = 10; k >= 1; --k)
        reversed << twinPage().at(12 + k);
    const QByteArray shuffled =
        twinBytes(Twin{twin.encoding, twin.byteOrderMark, "\r\n"}, reversed << QString());
    QCOMPARE(m_folder->readBytes(QStringLiteral("kpri.da1")), shuffled);
    QCOMPARE(TextCodec::forFile(shuffled).encoding(), twin.encoding);
    QCOMPARE(window->study().fieldBox(4)->text(), shown(13));
    QCOMPARE(window->study().fieldBox(23)->text(), shown(14));
    QCOMPARE(m_folder->readBytes(QStringLiteral("twin.dat")), bytes);
    window.reset();
    settle();

    // The one-card window shows the same cards.
    PageTable oneCardTable;
    auto* oneCard = new OneCardWindow(oneCardTable, nullptr);
    oneCard->show();
    QVERIFY(QTest::qWaitForWindowExposed(oneCard));
    showFolder(oneCard, m_folder->path());
    clickFile(oneCard, QStringLiteral("twin.dat"));
    for (int field = 1; field <= 23; ++field)
        QCOMPARE(oneCardTable.page(1).text(field), shown(field));
    for (int k = 1; k <= 10; ++k) {
        auto* slot = oneCard->findChild<CardSlot*>(OneCardWindow::panelName(k));
        QCOMPARE(slot->questionBox()->text(), shown(3 + k));
        QCOMPARE(slot->answerBox()->text(), shown(13 + k));
    }
    oneCard->close();
    delete oneCard;
}

void FileEncodingsTest::unchangedEditorSave_data() {
    QTest::addColumn<Twin>("twin");
    const struct {
        const char* name;
        TextEncoding encoding;
        bool byteOrderMark;
    } encodings[] = {
        {"code page 932", TextEncoding::Cp932, false},
        {"UTF-8", TextEncoding::Utf8, false},
        {"UTF-8 with byte-order mark", TextEncoding::Utf8, true},
        {"UTF-16 LE", TextEncoding::Utf16Le, true},
        {"UTF-16 BE", TextEncoding::Utf16Be, true},
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } lineEnds[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"lone CR", "\r"}};
    for (const auto& encoding : encodings)
        for (const auto& lineEnd : lineEnds)
            QTest::addRow("%s, %s", encoding.name, lineEnd.name)
                << Twin{encoding.encoding, encoding.byteOrderMark, lineEnd.bytes};
}

void FileEncodingsTest::unchangedEditorSave() {
    // The learner opens a lesson in the editor and saves it under its own name without a change:
    // the file on disk must not change by a single byte, whatever encoding and line ends it has.
    QFETCH(Twin, twin);
    const QByteArray bytes = twinBytes(twin, twinPage());
    m_folder->writeBytes(QStringLiteral("twin.dat"), bytes);

    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    auto* editor = new EditorWindow(&owner);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QSignalSpy reopened(editor, &EditorWindow::reopenRequested);
    editor->findChild<FolderList*>(QStringLiteral("Dir1"))->setPath(m_folder->path());
    auto* files = editor->findChild<FileList*>(QStringLiteral("File1"));
    const int row = files->rowOf(QStringLiteral("twin.dat"));
    QVERIFY(row >= 0);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->rowRect(row).center());
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("twin.dat"));

    QTest::mouseClick(editor->findChild<QAbstractButton*>(QStringLiteral("Command3")), Qt::LeftButton);
    QCOMPARE(reopened.count(), 1);
    QCOMPARE(m_folder->readBytes(QStringLiteral("twin.dat")), bytes);
    // Nothing but the file and the load's working copy stands in the folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList{QStringLiteral("kpri.da1"), QStringLiteral("twin.dat")}));
}

QTEST_MAIN(FileEncodingsTest)
#include "tst_file_encodings.moc"
