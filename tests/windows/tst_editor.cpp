/*
 * Drives the data editor window, EditorWindow, through its real widgets, found by object name, and
 * checks the files it reads and writes. EditorUnderTest opens an editor over a plain owner window
 * and points it at a temporary folder. ScriptedMessages, installed again for each test, records
 * every message box and answers from a queue. Clicking a file in File1 loads it into the name box
 * Text1 and the edit box Text2 and writes the working copy kpri.da1. Command3 saves, sakujyo
 * deletes, Command1 shuffles and Command2 returns. Tests that need file modes to hold click inside
 * runInChild as an ordinary user, then check the exit status. Program runs the whole
 * WindowSwitcher for what follows a save, a delete or a return.
 */
#include "core/Cp932.h"
#include "support/ChildProcess.h"
#include "support/DiskBytes.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"
#include "support/UsbStick.h"
#include "windows/WindowSwitcher.h"
#include "windows/common/Fonts.h"
#include "windows/common/ShuffleRandom.h"
#include "windows/editor/EditorWindow.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"
#include "windows/notices/OpeningWindow.h"
#include "windows/notices/WaitNotice.h"
#include "windows/study/MainWindow.h"
#include "windows/study/StudyCards.h"
#include "windows/study/StudyTables.h"
#include "windows/widgets/Twips.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelk;
using namespace zelk::test;

namespace {

// Hidden entries are included and sorted by name, so a test can prove that no temporary or hidden
// file stays beside the data.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// An editor over a plain owner window, with its lists moved to a data folder.
class EditorUnderTest {
public:
    // The owner is shown first so the editor can centre on it. The spies exist before any click,
    // so every signal is counted. Dir1 is set last, so the lists show the data folder rather than
    // the start folder a fresh editor shows.
    explicit EditorUnderTest(const FileName& folder) {
        owner.resize(800, 600);
        owner.show();
        editor = new EditorWindow(&owner);
        editor->show();
        // In these tests each finished save or delete emits reopenRequested once, and the ways
        // back to the main window emit returnRequested.
        returned = std::make_unique<QSignalSpy>(editor.data(), &EditorWindow::returnRequested);
        reopened = std::make_unique<QSignalSpy>(editor.data(), &EditorWindow::reopenRequested);
        child<FolderList>("Dir1")->setPath(folder);
    }

    // Gives null when no child has that name and type. click() asserts on that null; the other
    // helpers leave it to fail the test.
    template <typename T> T* child(const char* name) const {
        return editor->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* nameBox() const { return child<QLineEdit>("Text1"); }
    QPlainTextEdit* editBox() const { return child<QPlainTextEdit>("Text2"); }
    FileList* files() const { return child<FileList>("File1"); }
    // The text as typed: no-break spaces stay what they are.
    QString editText() const {
        // Between blocks, the raw text holds paragraph separators; they become '\n' so tests can
        // compare with plain strings.
        return editBox()->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }

    // A mouse click on the name in the file list.
    bool clickFile(const QString& name) const {
        // rowOf gives -1 for a name that is not listed. clickFile then reports false rather than
        // clicking at a rectangle for no row.
        const int row = files()->rowOf(name);
        if (row < 0)
            return false;
        // The click goes through the viewport's mouse handling at the row's centre, as a user's
        // would, rather than setting the selection directly.
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, files()->rowRect(row).center());
        return true;
    }
    void click(const char* button) const {
        QAbstractButton* target = child<QAbstractButton>(button);
        Q_ASSERT(target);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    QWidget owner;
    QPointer<EditorWindow> editor;
    std::unique_ptr<QSignalSpy> returned;
    std::unique_ptr<QSignalSpy> reopened;
};

// The whole program's window switching, with the main window open.
class Program {
public:
    // start() shows the opening window, and one tick() of it lets the switcher move on. settle()
    // runs the pending events, so the main window exists before the test begins.
    Program() {
        switcher.start();
        switcher.opening()->tick();
        settle();
    }
    // Only windows marked with the zelkWindow property are closed. settle() then lets their
    // deferred deletions run while tables and switcher still exist.
    ~Program() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->property("zelkWindow").toBool())
                window->close();
        }
        settle();
    }
    // Declared before switcher, so tables is built before the switcher that is made from it and
    // destroyed after it.
    StudyTables tables;
    WindowSwitcher switcher{tables};
};

// Restores a folder's and a file's modes when a test leaves.
class ModeGuard {
public:
    // Paths are stored as given. Each is set to 0755 on exit, whatever its mode was, so the
    // temporary folder's clean-up can remove entries that a test made read-only.
    explicit ModeGuard(QStringList paths) : m_paths(std::move(paths)) {}
    ~ModeGuard() {
        for (const QString& path : m_paths)
            ::chmod(QFile::encodeName(path).constData(), 0755);
    }

private:
    QStringList m_paths;
};

// The name of the user the tests' children run as.
QString childUserName() {
    // getpwuid gives null for an id with no passwd entry. The number is then used as the name.
    const struct passwd* entry = ::getpwuid(childUserId());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(childUserId());
}

} // namespace

class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void decoration();
    void linesMeetTheBands();

    void loadShowsFileLines_data();
    void loadShowsFileLines();
    void loadOfVanishedFileKeepsText();
    void refusedFilesKeepText_data();
    void refusedFilesKeepText();
    void unchangedSaveKeepsFileForm_data();
    void unchangedSaveKeepsFileForm();
    void typedTextInUtf8FileStaysAsTyped();

    void saveWritesEditText_data();
    void saveWritesEditText();
    void typedLineBreaksSaveAsCrLf();
    void typedNameMeansDecomposedFile_data();
    void typedNameMeansDecomposedFile();
    void listedNamesSaveAndDeleteByTheirBytes_data();
    void listedNamesSaveAndDeleteByTheirBytes();
    void deleteRemovesNamedFile_data();
    void deleteRemovesNamedFile();
    void failuresKeepEditorOpen_data();
    void failuresKeepEditorOpen();
    void namesLeavingTheFolderChangeNothing_data();
    void namesLeavingTheFolderChangeNothing();
    void loadReplacesPlantedWorkingCopy_data();
    void loadReplacesPlantedWorkingCopy();
    void answerNoChangesNothing_data();
    void answerNoChangesNothing();
    void characterOutsideCodePageAsksForUtf8_data();
    void characterOutsideCodePageAsksForUtf8();
    void waveDashTypedByInputMethodSavesAsCodePageTilde();
    void interruptedSaveKeepsOldFile_data();
    void interruptedSaveKeepsOldFile();
    void savePermissions_data();
    void savePermissions();
    void newFileIsNoMoreOpenThanItsText_data();
    void newFileIsNoMoreOpenThanItsText();
    void vanishedFolderIsNamed_data();
    void vanishedFolderIsNamed();
    void failureNamesItsCause_data();
    void failureNamesItsCause();
    void deleteOfProtectedFileAsks_data();
    void deleteOfProtectedFileAsks();
    void loadSaveNewAndDeleteOnStick_data();
    void loadSaveNewAndDeleteOnStick();
    void writeProtectedStickNamesTheMedium_data();
    void writeProtectedStickNamesTheMedium();
    void fullStickKeepsOldFile();

    void shuffleReplacesUnsavedEdits_data();
    void shuffleReplacesUnsavedEdits();
    void shuffledUtf8FileSavesInItsForm();
    void shuffleFailures_data();
    void shuffleFailures();

    void waysOut_data();
    void waysOut();
    void freshEditorAfterSaveOrDelete_data();
    void freshEditorAfterSaveOrDelete();
    void returnOpensFreshMainWindow();
    void closeBoxLeavesMainWindow();

private:
    // Set in init() to the ScriptedMessages installed for the current test.
    ScriptedMessages* m_messages = nullptr;
    // The process's folder at start. Each test's cleanup returns to it, because
    // freshEditorAfterSaveOrDelete changes the current folder.
    QString m_startFolder;
};

void EditorTest::initTestCase() {
    installFontSubstitutions();
    m_startFolder = QDir::currentPath();
}

void EditorTest::init() {
    m_messages = &ScriptedMessages::install();
    // Clears any ScriptedRandom that a previous test set for the shuffle.
    setShuffleRandom(nullptr);
}

void EditorTest::cleanup() {
    // Pending events and deferred deletions finish first, while the test's folder is still
    // current.
    settle();
    QDir::setCurrent(m_startFolder);
    setShuffleRandom(nullptr);
}

void EditorTest::window() {
    TempDataFolder folder;
    EditorUnderTest t(folder.path());
    EditorWindow* editor = t.editor;
    QCOMPARE(editor->objectName(), QStringLiteral("hensyuu"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("データ編集"));
    // Window-modal: the owner takes no input while the editor is open.
    QCOMPARE(editor->windowModality(), Qt::WindowModal);
    // A fixed border with a close box, no minimise or maximise button.
    QCOMPARE(editor->minimumSize(), editor->maximumSize());
    // The fixed size, in twips converted by twipsSize, is also the minimum and the maximum checked
    // above.
    QCOMPARE(editor->size(), twipsSize(11310, 6150));
    const Qt::WindowFlags flags = editor->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Centred on the window that opened it.
    const QPoint offset = editor->frameGeometry().center() - t.owner.frameGeometry().center();
    // A Manhattan distance of two pixels allows for rounding when odd sizes are halved.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
    // A fresh editor: empty boxes, lists at the folder the process started in.
    EditorWindow fresh(&t.owner);
    QVERIFY(fresh.findChild<QLineEdit*>(QStringLiteral("Text1"))->text().isEmpty());
    QVERIFY(fresh.findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->toPlainText().isEmpty());
    // No setPath was called on this editor, so its folder list shows the process's current folder.
    QCOMPARE(fresh.findChild<FolderList*>(QStringLiteral("Dir1"))->path().text(), QDir::currentPath());
}

void EditorTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QRect>("place");

    // The object name is also the row's tag, so a failing row names its widget.
    auto row = [](const char* name, const QString& text, const QString& tip, QRect place) {
        QTest::newRow(name) << QString::fromLatin1(name) << text << tip << place;
    };
    // Each place is in twips relative to the editor: left, top, width, height.
    row("Label1", QStringLiteral("【データの読み込み】"), QString(), twipsRect(480, 120, 1560, 180));
    row("Drive1", QString(), QString(), twipsRect(360, 360, 2172, 300));
    row("Dir1", QString(), QString(), twipsRect(360, 720, 2175, 2190));
    row("File1", QString(), QString(), twipsRect(2640, 360, 2175, 2610));
    row("Label2", QStringLiteral("【データの編集】"), QString(), twipsRect(480, 3360, 1200, 180));
    row("Label10", QStringLiteral("ファイル名には、"), QString(), twipsRect(1320, 3600, 1260, 180));
    row("Label11", QStringLiteral("拡張子（.txt または .dat）も記述してください。"), QString(),
        twipsRect(1320, 3840, 3360, 180));
    row("Command1", QStringLiteral("並べ替え(&K)"), QStringLiteral("データをランダムに並べ替えます。"),
        twipsRect(480, 4200, 1335, 855));
    row("Label4", QStringLiteral("ﾌｧｲﾙ名 ："), QString(), twipsRect(1920, 4260, 750, 180));
    row("Text1", QString(), QStringLiteral("ファイル名を入力して下さい。"), twipsRect(2760, 4200, 1935, 264));
    row("Command3", QStringLiteral("保存(&S)"), QStringLiteral("データを上のファイル名で保存します。"),
        twipsRect(2160, 4680, 1215, 375));
    row("sakujyo", QStringLiteral("削除(&D)"), QStringLiteral("上のファイル名のデータを削除します。"),
        twipsRect(3480, 4680, 1215, 375));
    row("Command2", QStringLiteral("戻る(&X)"), QStringLiteral("メイン画面に戻ります。"),
        twipsRect(5040, 5640, 1215, 372));
    row("Label7", QStringLiteral("・「ﾀｲﾄﾙ/設問」は、並べ替えには反映されません。"), QString(),
        twipsRect(5760, 120, 3795, 180));
    row("Label8", QStringLiteral("・「問題」と「答え」は、対応させて下さい。"), QString(),
        twipsRect(5760, 360, 3030, 180));
    row("Text2", QString(), QStringLiteral("この画面で編集できます。"), twipsRect(5760, 600, 5175, 4692));
}

void EditorTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    QFETCH(QRect, place);
    TempDataFolder folder;
    EditorUnderTest t(folder.path());
    QWidget* widget = t.editor->findChild<QWidget*>(name);
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    // The top-left is mapped into the editor's own coordinates, so nested containers such as
    // "client" add no offset.
    QCOMPARE(widget->mapTo(t.editor.data(), QPoint(0, 0)), place.topLeft());
    QCOMPARE(widget->size(), place.size());
    QCOMPARE(widget->toolTip(), tip);
    // Only labels and buttons have text checked. Lists and edit boxes are checked for place, size
    // and tip alone.
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), text);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        QCOMPARE(button->text(), text);
}

void EditorTest::decoration() {
    TempDataFolder folder;
    EditorUnderTest t(folder.path());
    const QColor teal(0, 128, 128);
    QCOMPARE(t.child<QLabel>("Label10")->palette().color(QPalette::WindowText), teal);
    QCOMPARE(t.child<QLabel>("Label11")->palette().color(QPalette::WindowText), teal);

    auto* shuffle = t.child<QToolButton>("Command1");
    QCOMPARE(shuffle->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // A null pixmap at 32×32 would mean the button has no icon to show above its text.
    QVERIFY(!shuffle->icon().pixmap(32, 32).isNull());

    QPlainTextEdit* box = t.editBox();
    QVERIFY(!box->isReadOnly());
    QVERIFY(!t.nameBox()->isReadOnly());
    QCOMPARE(box->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(box->horizontalScrollBar()->isVisible());
    // Typing Japanese goes through the desktop's input method.
    QVERIFY(box->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(t.nameBox()->testAttribute(Qt::WA_InputMethodEnabled));

    // The bands show as coloured margins on both sides of the edit box.
    const QImage image = t.child<QWidget>("client")->grab().toImage();
    // The edit box spans 5760 to 10935 twips across (5760 + 5175), so x = 5700 and x = 11000 fall
    // just outside it, on the coloured margins.
    const int left = twips(5700);
    const int right = twips(11000);
    const struct {
        int y;
        QColor color;
    } bands[] = {{twips(900), QColor(255, 255, 192)},
                 {twips(2000), QColor(192, 255, 192)},
                 {twips(4000), QColor(255, 192, 255)}};
    for (const auto& band : bands) {
        QCOMPARE(image.pixelColor(left, band.y).rgb(), band.color.rgb());
        QCOMPARE(image.pixelColor(right, band.y).rgb(), band.color.rgb());
    }
    // The headings hide the frames' top lines behind them; the lines show beside them.
    const QColor shadow = t.editor->palette().color(QPalette::Dark);
    // x = 3000 twips is right of both headings (Label1 ends at 480 + 1560 = 2040, Label2 at 1680),
    // where each frame's top line is drawn in the shadow colour.
    QCOMPARE(image.pixelColor(twips(3000), twips(240)).rgb(), shadow.rgb());
    QCOMPARE(image.pixelColor(twips(3000), twips(3480)).rgb(), shadow.rgb());
    for (const QString& heading : {QStringLiteral("Label1"), QStringLiteral("Label2")}) {
        const QRect rect = t.editor->findChild<QLabel*>(heading)->geometry();
        // 120 twips below the heading's top is the frame line's height: 120 + 120 = 240 for Label1
        // and 3360 + 120 = 3480 for Label2, the rows sampled above.
        const int lineY = rect.top() + twips(120);
        int shadowPixels = 0;
        for (int x = rect.left(); x <= rect.right(); ++x)
            shadowPixels += image.pixelColor(x, lineY).rgb() == shadow.rgb() ? 1 : 0;
        // Under a heading, fewer than a quarter of the pixels may be shadow: the label covers the
        // line it sits on.
        QVERIFY2(shadowPixels < rect.width() / 4, qPrintable(heading));
    }
}

void EditorTest::linesMeetTheBands() {
    TempDataFolder folder;
    folder.writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    EditorUnderTest t(folder.path());
    QVERIFY(t.clickFile(QStringLiteral("page.dat")));
    QPlainTextEdit* box = t.editBox();
    // 24 blocks: the page's 23 lines and the empty block after the final line break.
    QCOMPARE(box->blockCount(), 24);
    QWidget* client = t.child<QWidget>("client");
    auto lineTop = [&](int line) {
        // cursorRect of a block's start gives its top in viewport coordinates, which are then
        // mapped into client to compare with the bands' twips.
        const QRect rect = box->cursorRect(QTextCursor(box->document()->findBlockByNumber(line)));
        return box->viewport()->mapTo(client, rect.topLeft()).y();
    };
    // Scrolled to its top, the box shows the header lines on the header band, the questions on
    // the question band and the answers on the answer band.
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    QVERIFY(lineTop(0) >= twips(600));
    // Index 3 is the first question and index 13 the first answer. The ten questions between them
    // take exactly ten line pitches, 1800 twips on the bands.
    QCOMPARE(lineTop(3), twips(1200));
    QCOMPARE(lineTop(13), twips(3000));
    QCOMPARE(lineTop(13) - lineTop(3), 10 * EditorWindow::LinePitch);
    // The last answer, index 22, must end inside the answer band, whose bottom is 3000 + 1815
    // twips.
    QVERIFY(lineTop(22) + EditorWindow::LinePitch <= twips(3000) + twips(1815));
    // The 23 lines are visible at once, above the scroll bar.
    QVERIFY(lineTop(22) + EditorWindow::LinePitch <=
            box->horizontalScrollBar()->mapTo(client, QPoint(0, 0)).y());
}

void EditorTest::loadShowsFileLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("scratchBefore");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("workingCopy");
    QTest::addColumn<QByteArray>("savedUnchanged"); // a last line without its end gains one

    // The working copy holds the lines, each with CR LF, and one more CR LF. An unchanged save
    // gives back the file.
    QTest::newRow("lines A and B") << QByteArray("A\r\nB\r\n") << true << QStringLiteral("A\nB\n")
                                   << QByteArray("A\r\nB\r\n\r\n") << QByteArray("A\r\nB\r\n");
    // An empty file shows an empty box, and both the working copy and the unchanged save hold a
    // single CR LF.
    QTest::newRow("empty file") << QByteArray() << false << QString() << QByteArray("\r\n")
                                << QByteArray("\r\n");
    QTest::newRow("last line without CR LF") << QByteArray("A\r\nB") << true << QStringLiteral("A\nB\n")
                                             << QByteArray("A\r\nB\r\n\r\n") << QByteArray("A\r\nB\r\n");
    // A lone CR ends a line as CR LF does. The save keeps CR LF, which the file uses most.
    QTest::newRow("lone CR ends a line") << QByteArray("A\rB\r\n") << false << QStringLiteral("A\nB\n")
                                         << QByteArray("A\r\nB\r\n\r\n") << QByteArray("A\r\nB\r\n");
    QTest::newRow("lone LF ends a line") << QByteArray("A\nB\r\n") << false << QStringLiteral("A\nB\n")
                                         << QByteArray("A\r\nB\r\n\r\n") << QByteArray("A\r\nB\r\n");
    // LF CR is one line end, not an empty line between two.
    QTest::newRow("LF CR ends a line") << QByteArray("A\n\rB\n\r") << false << QStringLiteral("A\nB\n")
                                       << QByteArray("A\r\nB\r\n\r\n") << QByteArray("A\r\nB\r\n");
    // A file of mixed line ends is saved with the one it uses most.
    QTest::newRow("mostly LF") << QByteArray("A\nB\r\nC\n") << false << QStringLiteral("A\nB\nC\n")
                               << QByteArray("A\r\nB\r\nC\r\n\r\n") << QByteArray("A\nB\nC\n");
    // Two lone CRs against one CR LF: lone CR is the most used end, so the unchanged save writes
    // "A\rB\rC\r".
    QTest::newRow("mostly lone CR") << QByteArray("A\rB\rC\r\n") << false << QStringLiteral("A\nB\nC\n")
                                    << QByteArray("A\r\nB\r\nC\r\n\r\n") << QByteArray("A\rB\rC\r");
    QTest::newRow("blank lines") << QByteArray("\r\n\r\nA\r\n") << false << QStringLiteral("\n\nA\n")
                                 << QByteArray("\r\n\r\nA\r\n\r\n") << QByteArray("\r\n\r\nA\r\n");
    // sjis encodes in code page 932. Ideographic space and half-width katakana are both single
    // characters there.
    const QByteArray japanese = sjis(QStringLiteral("問題, \"答え\"　ｶﾀｶﾅ"));
    QTest::newRow("Japanese, commas and quotes")
        << japanese + "\r\n"
        << true << QStringLiteral("問題, \"答え\"　ｶﾀｶﾅ\n") << japanese + "\r\n\r\n"
        << japanese + "\r\n";
    // One page of 23 lines, each ended by CR LF.
    const QByteArray page = crlfLines(TempDataFolder::page());
    QTest::newRow("one page") << page << true
                              << TempDataFolder::page().join(QLatin1Char('\n')) + QLatin1Char('\n')
                              << page + "\r\n"
                              << page;
}

void EditorTest::loadShowsFileLines() {
    QFETCH(QByteArray, file);
    QFETCH(bool, scratchBefore);
    QFETCH(QString, shown);
    QFETCH(QByteArray, workingCopy);
    QFETCH(QByteArray, savedUnchanged);

    TempDataFolder folder;
    folder.writeBytes(QStringLiteral("data.dat"), file);
    // A leftover kpri.da0 from before must be gone after the load.
    if (scratchBefore)
        folder.writeBytes(QStringLiteral("kpri.da0"), "scratch\r\n");
    EditorUnderTest t(folder.path());
    // A different name and typed text before the load show that the load replaces both boxes.
    t.nameBox()->setText(QStringLiteral("other.dat"));
    t.editBox()->setPlainText(QStringLiteral("text typed before the load"));

    QVERIFY(t.clickFile(QStringLiteral("data.dat")));
    QCOMPARE(t.nameBox()->text(), QStringLiteral("data.dat"));
    QCOMPARE(t.editText(), shown);
    QCOMPARE(folder.readBytes(QStringLiteral("kpri.da1")), workingCopy);
    QVERIFY(!folder.exists(QStringLiteral("kpri.da0")));
    QVERIFY(m_messages->shown.isEmpty());
    // Loading only reads the data file. Its bytes stay the same until the save.
    QCOMPARE(folder.readBytes(QStringLiteral("data.dat")), file);

    // Saved unchanged, the file keeps its bytes, or takes the form of its line ends.
    t.click("Command3");
    QCOMPARE(folder.readBytes(QStringLiteral("data.dat")), savedUnchanged);
    // The confirmed save emits reopenRequested exactly once.
    QCOMPARE(t.reopened->count(), 1);
}

void EditorTest::loadOfVanishedFileKeepsText() {
    TempDataFolder folder;
    const QByteArray first = crlfLines({QStringLiteral("一つ目")});
    folder.writeBytes(QStringLiteral("a.dat"), first);
    folder.writeLines(QStringLiteral("gone.dat"), {QStringLiteral("B")});
    EditorUnderTest t(folder.path());
    QVERIFY(t.clickFile(QStringLiteral("a.dat")));
    // Removing both the listed file and the working copy after the first load makes the next load
    // fail. The working copy must not come back.
    QFile::remove(folder.filePath(QStringLiteral("gone.dat")));
    QFile::remove(folder.filePath(QStringLiteral("kpri.da1")));

    QVERIFY(t.clickFile(QStringLiteral("gone.dat")));
    // The failure is the only message: no question comes before a load.
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY(m_messages->shown.first().text.startsWith(
        QStringLiteral("データファイル「gone.dat」を読み込めませんでした。")));
    // The name box and the edit box still agree: both hold what the last load put there.
    QCOMPARE(t.nameBox()->text(), QStringLiteral("a.dat"));
    QCOMPARE(t.editText(), QStringLiteral("一つ目\n"));
    QVERIFY(!folder.exists(QStringLiteral("kpri.da1")));
    // The list shows the folder as it is now.
    QCOMPARE(t.files()->rowOf(QStringLiteral("gone.dat")), -1);
    QVERIFY(t.editor->isVisible());

    // A save then writes that text under that name, and no file under the vanished one.
    t.click("Command3");
    QCOMPARE(t.reopened->count(), 1);
    QCOMPARE(folder.readBytes(QStringLiteral("a.dat")), first);
    QVERIFY(!folder.exists(QStringLiteral("gone.dat")));
}

void EditorTest::refusedFilesKeepText_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("too large to edit")
        << QStringLiteral("large") << EditorWindow::tooLargeToEditText(QStringLiteral("b.dat"));
    QTest::newRow("link to a device")
        << QStringLiteral("device") << StudyCards::loadFailureText(QStringLiteral("b.dat"));
}

void EditorTest::refusedFilesKeepText() {
    // A file the editor will not take leaves both boxes as they were, at once.
    QFETCH(QString, kind);
    TempDataFolder folder;
    folder.writeLines(QStringLiteral("a.dat"), {QStringLiteral("一つ目")});
    if (kind == QStringLiteral("large"))
        folder.writeBytes(QStringLiteral("b.dat"), QByteArray(EditorWindow::MaxEditBytes + 1, 'x'));
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder.filePath(QStringLiteral("b.dat"))));
    EditorUnderTest t(folder.path());
    QVERIFY(t.clickFile(QStringLiteral("a.dat")));

    QVERIFY(t.clickFile(QStringLiteral("b.dat")));
    QCOMPARE(m_messages->shown.size(), 1);
    QTEST(m_messages->shown.first().text, "message");
    QCOMPARE(t.nameBox()->text(), QStringLiteral("a.dat"));
    QCOMPARE(t.editText(), QStringLiteral("一つ目\n"));
    QVERIFY(t.editor->isVisible());

    if (kind == QStringLiteral("large")) {
        // The shuffle of the selected file would show its lines in the box: refused the same way.
        const QByteArray workingCopy = folder.readBytes(QStringLiteral("kpri.da1"));
        t.click("Command1");
        QCOMPARE(m_messages->shown.size(), 2);
        QCOMPARE(m_messages->shown.at(1).text, EditorWindow::tooLargeToEditText(QStringLiteral("b.dat")));
        QCOMPARE(t.nameBox()->text(), QStringLiteral("a.dat"));
        QCOMPARE(t.editText(), QStringLiteral("一つ目\n"));
        QCOMPARE(folder.readBytes(QStringLiteral("kpri.da1")), workingCopy);
    }
}

void EditorTest::unchangedSaveKeepsFileForm_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("lineEnd");

    // Twins: the same page in the four forms a learner's files come in.
    QStringList lines = TempDataFolder::page();
    // Index 4 gains characters that both code page 932 and UTF-8 hold, so each twin has non-ASCII
    // text beyond the plain page.
    lines[4] += QStringLiteral("，「ｶﾀｶﾅ」～①");
    // Builds a twin: the optional mark, then each line encoded and followed by lineEnd.
    auto twin = [&](bool cp932, const QByteArray& mark, const QByteArray& lineEnd) {
        QByteArray bytes = mark;
        for (const QString& line : lines)
            bytes += (cp932 ? sjis(line) : line.toUtf8()) + lineEnd;
        return bytes;
    };
    QTest::newRow("code page 932, CR LF") << twin(true, {}, "\r\n") << QByteArray("\r\n");
    QTest::newRow("UTF-8, LF") << twin(false, {}, "\n") << QByteArray("\n");
    QTest::newRow("UTF-8 with byte-order mark, CR LF")
        << twin(false, "\xef\xbb\xbf", "\r\n") << QByteArray("\r\n");
    QTest::newRow("UTF-8, lone CR") << twin(false, {}, "\r") << QByteArray("\r");
}

void EditorTest::unchangedSaveKeepsFileForm() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, lineEnd);

    TempDataFolder folder;
    folder.writeBytes(QStringLiteral("twin.dat"), file);
    EditorUnderTest t(folder.path());
    QVERIFY(t.clickFile(QStringLiteral("twin.dat")));
    QStringList lines = TempDataFolder::page();
    lines[4] += QStringLiteral("，「ｶﾀｶﾅ」～①");
    QCOMPARE(t.editText(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    t.click("Command3");
    QCOMPARE(t.reopened->count(), 1);
    // The single message is the save question: nothing in these texts needs a second one.
    QCOMPARE(m_messages->shown.size(), 1);
    // Byte for byte: no empty line is added at the end.
    QCOMPARE(folder.readBytes(QStringLiteral("twin.dat")), file);

    // Loaded and saved unchanged once more, the file is still the same.
    EditorUnderTest again(folder.path());
    QVERIFY(again.clickFile(QStringLiteral("twin.dat")));
    again.click("Command3");
    QCOMPARE(again.reopened->count(), 1);
    QCOMPARE(folder.readBytes(QStringLiteral("twin.dat")), file);
    // The working copy keeps its form: the lines, each with CR LF, and one more CR LF.
    if (lineEnd == "\r\n")
        QCOMPARE(folder.readBytes(QStringLiteral("kpri.da1")), file + "\r\n");
}

void EditorTest::typedTextInUtf8FileStaysAsTyped() {
    // A UTF-8 file holds every character: what the user types goes in unchanged, no look-alike.
    TempDataFolder folder;
    // After this UTF-8 file with LF is loaded, the text saved under another name keeps UTF-8 and
    // LF, as the expected bytes show.
    folder.writeBytes(QStringLiteral("u.dat"), QStringLiteral("日本\n").toUtf8());
    EditorUnderTest t(folder.path());
    QVERIFY(t.clickFile(QStringLiteral("u.dat")));
    t.editBox()->setPlainText(QStringLiteral("朝〜夜 ¥100\ncafé"));
    t.nameBox()->setText(QStringLiteral("copy.dat"));
    t.click("Command3");
    // Only the save question: characters outside code page 932 raise no second question in a UTF-8
    // file.
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(folder.readBytes(QStringLiteral("copy.dat")), QStringLiteral("朝〜夜 ¥100\ncafé\n").toUtf8());
}

void EditorTest::saveWritesEditText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before"); // null: no such file yet
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");

    // An empty box saves as one empty line, a single CR LF.
    QTest::newRow("empty box") << QStringLiteral("empty.dat") << QByteArray() << QString()
                               << QByteArray("\r\n");
    // A missing break after the last line is added. An existing one is not doubled, as the next
    // row shows.
    QTest::newRow("no break after the last line")
        << QStringLiteral("a.dat") << QByteArray() << QStringLiteral("A\nB") << QByteArray("A\r\nB\r\n");
    QTest::newRow("break after the last line")
        << QStringLiteral("a.txt") << QByteArray() << QStringLiteral("A\nB\n") << QByteArray("A\r\nB\r\n");
    // A trailing empty line is kept as its own CR LF.
    QTest::newRow("empty line at the end")
        << QStringLiteral("a.txt") << QByteArray() << QStringLiteral("A\n\n") << QByteArray("A\r\n\r\n");
    QTest::newRow("Japanese text") << QStringLiteral("日本語.dat") << QByteArray()
                                   << QStringLiteral("漢字,かな\nｶﾀｶﾅ　～")
                                   << sjis(QStringLiteral("漢字,かな")) + "\r\n" +
                                          sjis(QStringLiteral("ｶﾀｶﾅ　～")) + "\r\n";
    QTest::newRow("name without extension")
        << QStringLiteral("memo") << QByteArray() << QStringLiteral("A") << QByteArray("A\r\n");
    // What Japanese keyboards and Windows text give for the code page's own single bytes.
    QTest::newRow("yen sign") << QStringLiteral("yen.dat") << QByteArray() << QStringLiteral("¥100")
                              << QByteArray("\\100\r\n");
    QTest::newRow("overline") << QStringLiteral("over.dat") << QByteArray() << QStringLiteral("a\u203Eb")
                              << QByteArray("a~b\r\n");
    QTest::newRow("no-break space") << QStringLiteral("nbsp.dat") << QByteArray()
                                    << QStringLiteral("A\u00A0B") << QByteArray("A B\r\n");
    QTest::newRow("middle dot") << QStringLiteral("dot.dat") << QByteArray() << QStringLiteral("A\u00B7B")
                                << QByteArray("A\x81\x45"
                                              "B\r\n");
    // The longest name a file system takes, and a name that reads like an option.
    QTest::newRow("name of 255 bytes") << QString(83, QChar(0x554F)) + QStringLiteral("-1.dat")
                                       << QByteArray(5000, 'x') << QStringLiteral("A") << QByteArray("A\r\n");
    // The name starts with '-', yet it is still saved as a file name.
    QTest::newRow("leading dash") << QStringLiteral("-f.dat") << QByteArray() << QStringLiteral("A")
                                  << QByteArray("A\r\n");
    QTest::newRow("existing file replaced") << QStringLiteral("old.dat") << QByteArray(5000, 'x')
                                            << QStringLiteral("new") << QByteArray("new\r\n");
}

void EditorTest::saveWritesEditText() {
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);

    TempDataFolder folder;
    if (!before.isNull())
        folder.writeBytes(name, before);
    EditorUnderTest t(folder.path());
    t.nameBox()->setText(name);
    t.editBox()->setPlainText(text);
    t.click("Command3");

    QCOMPARE(folder.readBytes(name), saved);
    QCOMPARE(m_messages->shown.size(), 1);
    const MessageRequest& question = m_messages->shown.first();
    QCOMPARE(question.text, QStringLiteral("データを保存しますか？"));
    QCOMPARE(question.caption, QStringLiteral("zelk"));
    QCOMPARE(question.buttons, MessageRequest::Buttons::YesNo);
    // The question is asked without a question icon.
    QVERIFY(!question.questionIcon);
    QCOMPARE(t.reopened->count(), 1);
    QCOMPARE(t.returned->count(), 0);
    // Only the named file and nothing beside it, no temporary file left behind.
    QCOMPARE(folderEntries(folder.path()), QStringList{name});
}

void EditorTest::typedLineBreaksSaveAsCrLf() {
    TempDataFolder folder;
    EditorUnderTest t(folder.path());
    t.nameBox()->setText(QStringLiteral("typed.dat"));
    QPlainTextEdit* box = t.editBox();
    box->setFocus();
    // Return starts a new block, and Shift+Return inserts a line separator within one. Both save
    // as CR LF.
    QTest::keyClicks(box, QStringLiteral("A"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("B"));
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(box, QStringLiteral("C"));
    t.click("Command3");
    QCOMPARE(folder.readBytes(QStringLiteral("typed.dat")), QByteArray("A\r\nB\r\nC\r\n"));
}

void EditorTest::typedNameMeansDecomposedFile_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("save") << QStringLiteral("Command3");
    QTest::newRow("delete") << QStringLiteral("sakujyo");
}

void EditorTest::typedNameMeansDecomposedFile() {
    // A folder from a Mac holds 「ガイド.dat」 decomposed; the learner types it as every input
    // method writes it, composed.
    QFETCH(QString, button);
    const QString typed = QStringLiteral("ガイド.dat");
    // The name in Normalization Form D, as macOS writes it. The typed name is its composed form.
    const QString macName = typed.normalized(QString::NormalizationForm_D);
    TempDataFolder folder;
    folder.writeLines(macName, {QStringLiteral("古い")});
    EditorUnderTest t(folder.path());
    t.nameBox()->setText(typed);
    t.editBox()->setPlainText(QStringLiteral("新しい"));
    // Button object names are ASCII, so toLatin1 keeps them unchanged.
    t.click(button.toLatin1().constData());

    QCOMPARE(t.reopened->count(), 1);
    if (button == u"Command3") {
        // No second file that looks the same: the Mac's file holds the new text.
        QCOMPARE(folderEntries(folder.path()), QStringList{macName});
        QCOMPARE(folder.readBytes(macName), sjis(QStringLiteral("新しい")) + "\r\n");
    } else {
        QCOMPARE(folderEntries(folder.path()), QStringList());
    }
}

void EditorTest::listedNamesSaveAndDeleteByTheirBytes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("subfolder"); // the file's folder in the data folder, or none
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    // 第1課.dat as a Japanese Windows archive unpacks it, and bytes that are no encoding at all.
    const QByteArray cp932 = "\x91\xe6"
                             "1\x89\xdb.dat";
    // Bytes that no text encoding reads, so the listed name is an escaped form of them.
    const QByteArray noEncoding = "\xff\x80.dat";
    QTest::newRow("save, code page 932")
        << QStringLiteral("Command3") << QByteArray() << cp932 << QStringLiteral("第1課.dat");
    QTest::newRow("delete, code page 932")
        << QStringLiteral("sakujyo") << QByteArray() << cp932 << QStringLiteral("第1課.dat");
    QTest::newRow("save, no encoding")
        << QStringLiteral("Command3") << QByteArray() << noEncoding << QStringLiteral("\\xFF\\x80.dat");
    QTest::newRow("delete, no encoding")
        << QStringLiteral("sakujyo") << QByteArray() << noEncoding << QStringLiteral("\\xFF\\x80.dat");
    // The folder 第1課 of the same archive.
    const QByteArray cp932Folder = "\x91\xe6"
                                   "1\x89\xdb";
    QTest::newRow("save, in a folder in code page 932")
        << QStringLiteral("Command3") << cp932Folder << cp932 << QStringLiteral("第1課.dat");
    QTest::newRow("delete, in a folder in code page 932")
        << QStringLiteral("sakujyo") << cp932Folder << cp932 << QStringLiteral("第1課.dat");
}

void EditorTest::listedNamesSaveAndDeleteByTheirBytes() {
    // The name box shows the listed name; a save or a delete reaches that very file, not a new
    // one whose UTF-8 name looks the same.
    QFETCH(QString, button);
    QFETCH(QByteArray, subfolder);
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    TempDataFolder data;
    // The folder is kept as bytes so that names in other encodings are joined without any text
    // conversion.
    QByteArray folder = QFile::encodeName(data.path());
    if (!subfolder.isEmpty()) {
        folder += '/' + subfolder;
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    }
    const QByteArray path = folder + '/' + name;
    // FileName::fromBytes writes at the exact byte path, giving a name that UTF-8 text could not
    // spell.
    writeBytes(FileName::fromBytes(path), sjis(QStringLiteral("古い")) + "\r\n");
    // The temporary folder's own clean-up reads names as text and would leave these behind.
    const auto removeFile = qScopeGuard([&] {
        ::unlink(path.constData());
        if (!subfolder.isEmpty())
            zelk::test::removeTree(folder);
    });
    EditorUnderTest t(FileName::fromBytes(folder));
    // The list shows the cp932 name decoded and the other as \x escapes. clickFile finds each by
    // that shown text.
    QVERIFY(t.clickFile(shown));
    QCOMPARE(t.nameBox()->text(), shown);
    QCOMPARE(t.editText(), QStringLiteral("古い\n"));
    t.editBox()->setPlainText(QStringLiteral("新しい"));
    t.click(button.toLatin1().constData());

    QCOMPARE(t.reopened->count(), 1);
    // The load always leaves kpri.da1. A save adds the original name, and a delete leaves only the
    // working copy.
    QByteArrayList expected{"kpri.da1"};
    if (button == u"Command3") {
        expected.append(name);
        QCOMPARE(readBytes(FileName::fromBytes(path)), sjis(QStringLiteral("新しい")) + "\r\n");
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(zelk::test::entryBytes(folder), expected);
    if (!subfolder.isEmpty())
        QCOMPARE(zelk::test::entryBytes(data.path()), QByteArrayList{subfolder});
}

void EditorTest::deleteRemovesNamedFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("data file") << QStringLiteral("del.dat");
    QTest::newRow("name without extension") << QStringLiteral("notes");
}

void EditorTest::deleteRemovesNamedFile() {
    QFETCH(QString, name);
    TempDataFolder folder;
    folder.writeLines(name, {QStringLiteral("X")});
    folder.writeLines(QStringLiteral("other.dat"), {QStringLiteral("Y")});
    EditorUnderTest t(folder.path());
    // The selection in the list plays no part; the name box does.
    QVERIFY(t.clickFile(QStringLiteral("other.dat")));
    t.nameBox()->setText(name);
    t.click("sakujyo");

    // The typed name is deleted and the selected file is kept.
    QVERIFY(!folder.exists(name));
    QVERIFY(folder.exists(QStringLiteral("other.dat")));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, QStringLiteral("データを削除していいですか？"));
    QCOMPARE(m_messages->shown.first().buttons, MessageRequest::Buttons::YesNo);
    QCOMPARE(m_messages->shown.first().caption, QStringLiteral("zelk"));
    QCOMPARE(t.reopened->count(), 1);
}

void EditorTest::failuresKeepEditorOpen_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // The message the user knows, and the cause on its second line.
    const QString saveFailure =
        QStringLiteral("パスが見つからないか、保存するファイル名が正しくありません\n");
    const QString deleteFailure =
        QStringLiteral("パスが見つからないか、削除するファイル名が正しくありません\n");
    const QString noName = QStringLiteral("ファイル名が入力されていません。");
    const QString folderName = QStringLiteral("その名前はフォルダです。");
    // An empty name fails before any file is touched, for both buttons.
    QTest::newRow("save, empty name") << QStringLiteral("Command3") << QString() << saveFailure + noName;
    QTest::newRow("delete, empty name") << QStringLiteral("sakujyo") << QString() << deleteFailure + noName;
    // The slash is refused before any lookup, so a missing folder reports the slash and not the
    // folder.
    QTest::newRow("save, no such folder") << QStringLiteral("Command3") << QStringLiteral("nofolder/a.dat")
                                          << saveFailure + QStringLiteral("ファイル名に「/」は使えません。");
    QTest::newRow("save, name of a folder")
        << QStringLiteral("Command3") << QStringLiteral("sub") << saveFailure + folderName;
    QTest::newRow("delete, no such file") << QStringLiteral("sakujyo") << QStringLiteral("missing.dat")
                                          << deleteFailure + QStringLiteral("ファイルが見つかりません。");
    QTest::newRow("delete, name of a folder")
        << QStringLiteral("sakujyo") << QStringLiteral("sub") << deleteFailure + folderName;
    // 256 bytes: one more than any file system takes.
    const QString tooLong = QString(84, QChar(0x3042)) + QStringLiteral(".dat");
    const QString tooLongCause = QStringLiteral("ファイル名が長すぎます（255 バイトまで）。");
    QTest::newRow("save, name too long")
        << QStringLiteral("Command3") << tooLong << saveFailure + tooLongCause;
    QTest::newRow("delete, name too long")
        << QStringLiteral("sakujyo") << tooLong << deleteFailure + tooLongCause;
}

void EditorTest::failuresKeepEditorOpen() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, message);

    TempDataFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    folder.writeLines(QStringLiteral("keep.dat"), {QStringLiteral("K")});
    const QStringList entriesBefore = folderEntries(folder.path());
    EditorUnderTest t(folder.path());
    t.nameBox()->setText(name);
    t.editBox()->setPlainText(QStringLiteral("edited\ntext"));
    t.click(button.toLatin1().constData());

    // The question comes first, then the failure with a single OK button.
    QCOMPARE(m_messages->shown.size(), 2);
    QCOMPARE(m_messages->shown.at(1).text, message);
    QCOMPARE(m_messages->shown.at(1).buttons, MessageRequest::Buttons::Ok);
    QCOMPARE(m_messages->shown.at(1).caption, QStringLiteral("zelk"));
    QVERIFY(!m_messages->shown.at(1).questionIcon);
    QCOMPARE(t.reopened->count(), 0);
    QVERIFY(t.editor && t.editor->isVisible());
    QCOMPARE(t.nameBox()->text(), name);
    QCOMPARE(t.editText(), QStringLiteral("edited\ntext"));
    QCOMPARE(folderEntries(folder.path()), entriesBefore);
    // sub stays empty: naming a folder writes nothing into it.
    QVERIFY(QDir(folder.filePath(QStringLiteral("sub"))).isEmpty());
}

void EditorTest::namesLeavingTheFolderChangeNothing_data() {
    // The name box holds a name in the data folder; a path in it is a bad name, whatever it reaches.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Each message is the failure text, a line break and the slash cause.
    const QString slash = QStringLiteral("\nファイル名に「/」は使えません。");
    const QString saveFailure = EditorWindow::saveFailureText() + slash;
    const QString deleteFailure = EditorWindow::deleteFailureText() + slash;
    QTest::newRow("save to the parent folder")
        << QStringLiteral("Command3") << QStringLiteral("../escaped.dat") << saveFailure;
    QTest::newRow("save into a subfolder")
        << QStringLiteral("Command3") << QStringLiteral("sub/escaped.dat") << saveFailure;
    QTest::newRow("delete in the parent folder")
        << QStringLiteral("sakujyo") << QStringLiteral("../victim.txt") << deleteFailure;
    QTest::newRow("delete in a subfolder")
        << QStringLiteral("sakujyo") << QStringLiteral("sub/victim.txt") << deleteFailure;
}

void EditorTest::namesLeavingTheFolderChangeNothing() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TempDataFolder outer;
    QVERIFY(QDir(outer.path()).mkpath(QStringLiteral("data/sub")));
    const QString folder = outer.filePath(QStringLiteral("data"));
    // One file beside the data folder and one inside a subfolder. Both must keep their bytes.
    outer.writeBytes(QStringLiteral("victim.txt"), "keep\r\n");
    outer.writeBytes(QStringLiteral("data/sub/victim.txt"), "keep\r\n");
    EditorUnderTest t(folder);
    t.nameBox()->setText(name);
    t.editBox()->setPlainText(QStringLiteral("edited"));
    t.click(button.toLatin1().constData());

    QCOMPARE(m_messages->shown.size(), 2);
    QCOMPARE(m_messages->shown.at(1).text, message);
    QCOMPARE(t.reopened->count(), 0);
    QCOMPARE(outer.readBytes(QStringLiteral("victim.txt")), QByteArray("keep\r\n"));
    QCOMPARE(outer.readBytes(QStringLiteral("data/sub/victim.txt")), QByteArray("keep\r\n"));
    QVERIFY(!outer.exists(QStringLiteral("escaped.dat")));
    QVERIFY(!outer.exists(QStringLiteral("data/sub/escaped.dat")));
}

void EditorTest::loadReplacesPlantedWorkingCopy_data() {
    QTest::addColumn<QString>("target"); // where the planted kpri.da1 points, from the data folder
    // Each target is relative to the data folder. .bashrc exists; .bash_profile does not, so that
    // link dangles.
    QTest::newRow("archive link") << QStringLiteral("../.bashrc");
    QTest::newRow("dangling link") << QStringLiteral("../.bash_profile");
}

void EditorTest::loadReplacesPlantedWorkingCopy() {
    // The editor's load writes kpri.da1 as every load does: never through a link left there.
    QFETCH(QString, target);
    TempDataFolder outer;
    QVERIFY(QDir(outer.path()).mkdir(QStringLiteral("data")));
    outer.writeBytes(QStringLiteral(".bashrc"), "echo mine\n");
    outer.writeBytes(QStringLiteral("data/a.dat"), "touch ~/PWNED #\r\n");
    // The planted working copy is a symbolic link where the load will write kpri.da1.
    QVERIFY(QFile::link(target, outer.filePath(QStringLiteral("data/kpri.da1"))));
    EditorUnderTest t(outer.filePath(QStringLiteral("data")));
    QVERIFY(t.clickFile(QStringLiteral("a.dat")));

    QCOMPARE(t.editText(), QStringLiteral("touch ~/PWNED #\n"));
    // The link's target keeps its text, and no file appears through the dangling link.
    QCOMPARE(outer.readBytes(QStringLiteral(".bashrc")), QByteArray("echo mine\n"));
    QVERIFY(!outer.exists(QStringLiteral(".bash_profile")));
    // kpri.da1 is now a regular file with the loaded lines plus the closing CR LF.
    QVERIFY(!QFileInfo(outer.filePath(QStringLiteral("data/kpri.da1"))).isSymLink());
    QCOMPARE(outer.readBytes(QStringLiteral("data/kpri.da1")), QByteArray("touch ~/PWNED #\r\n\r\n"));
}

void EditorTest::answerNoChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("save") << QStringLiteral("Command3");
    QTest::newRow("delete") << QStringLiteral("sakujyo");
}

void EditorTest::answerNoChangesNothing() {
    QFETCH(QString, button);
    TempDataFolder folder;
    const QByteArray bytes = crlfLines(TempDataFolder::page());
    folder.writeBytes(QStringLiteral("keep.dat"), bytes);
    EditorUnderTest t(folder.path());
    QVERIFY(t.clickFile(QStringLiteral("keep.dat")));
    t.editBox()->setPlainText(QStringLiteral("changed"));
    const QStringList entriesBefore = folderEntries(folder.path());
    // The one answer in the queue refuses the first question.
    m_messages->answers.push_back(AnswerNo);
    t.click(button.toLatin1().constData());

    // Only that question: after No nothing more is shown and the file and folder stay as they
    // were.
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(folder.readBytes(QStringLiteral("keep.dat")), bytes);
    QCOMPARE(folderEntries(folder.path()), entriesBefore);
    QCOMPARE(t.editText(), QStringLiteral("changed"));
    QCOMPARE(t.nameBox()->text(), QStringLiteral("keep.dat"));
    QCOMPARE(t.reopened->count(), 0);
    QVERIFY(t.editor->isVisible());
}

void EditorTest::characterOutsideCodePageAsksForUtf8_data() {
    QTest::addColumn<QByteArray>("file"); // null: a new file
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("saved"); // what the file holds after the answer; null: no file

    const QByteArray crLfFile = crlfLines({QStringLiteral("元のデータ")});
    const QByteArray lfFile = sjis(QStringLiteral("元\nデータ\n"));
    const QString eAcute = QStringLiteral("一\n二\ncafé");
    // The question names the character and its line, counted from 1.
    const QString eAcuteQuestion =
        QStringLiteral("「é」（3行目）はシフトJISで保存できません。\nファイル全体をUTF-8で保存しますか？");
    QTest::newRow("e acute on line 3, code-page-932 file, Yes")
        << crLfFile << eAcute << int(AnswerYes) << eAcuteQuestion
        << QStringLiteral("一\r\n二\r\ncafé\r\n").toUtf8();
    QTest::newRow("e acute on line 3, code-page-932 file, No")
        << crLfFile << eAcute << int(AnswerNo) << eAcuteQuestion << crLfFile;
    const QString emoji = QStringLiteral("問題😀\n答え");
    const QString emojiQuestion =
        QStringLiteral("「😀」（1行目）はシフトJISで保存できません。\nファイル全体をUTF-8で保存しますか？");
    QTest::newRow("emoji on line 1, new file, Yes")
        << QByteArray() << emoji << int(AnswerYes) << emojiQuestion
        << QStringLiteral("問題😀\r\n答え\r\n").toUtf8();
    // A new file with the answer No: no file is created at all.
    QTest::newRow("emoji on line 1, new file, No")
        << QByteArray() << emoji << int(AnswerNo) << emojiQuestion << QByteArray();
    // The line end of the file stays; the look-alikes of code page 932 are not needed in UTF-8.
    QTest::newRow("the first of two, after blank lines, LF file, Yes")
        << lfFile << QStringLiteral("\n\n〜\nÄ und é") << int(AnswerYes)
        << QStringLiteral("「Ä」（4行目）はシフトJISで保存できません。\nファイル全体をUTF-8で保存しますか？")
        << QStringLiteral("\n\n〜\nÄ und é\n").toUtf8();
    // A character that shows as nothing is named by its code point.
    QTest::newRow("em space") << crLfFile << QStringLiteral("A\nB\u2003C") << int(AnswerNo)
                              << QStringLiteral("「U+2003」（2行目）はシフトJISで保存できません。\n"
                                                "ファイル全体をUTF-8で保存しますか？")
                              << crLfFile;
    // Lines end at lone LFs too: a bad byte after three of them is on line 4.
    QTest::newRow("bad byte after lone LFs")
        << QByteArray("x\ny\nz\n\xff") << QString() << int(AnswerNo)
        << QStringLiteral(
               "「\uFFFD」（4行目）はシフトJISで保存できません。\nファイル全体をUTF-8で保存しますか？")
        << QByteArray("x\ny\nz\n\xff");
}

void EditorTest::characterOutsideCodePageAsksForUtf8() {
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, saved);

    TempDataFolder folder;
    EditorUnderTest t(folder.path());
    if (!file.isNull()) {
        folder.writeBytes(QStringLiteral("target.dat"), file);
        // The file was written after the editor opened, so the list must be read again before it
        // can be clicked.
        t.files()->refresh();
        QVERIFY(t.clickFile(QStringLiteral("target.dat")));
    }
    t.nameBox()->setText(QStringLiteral("target.dat"));
    if (!text.isNull())
        t.editBox()->setPlainText(text);
    // Kept to check that after No the box still holds exactly what it showed.
    const QString shown = t.editText();
    // The first answer confirms the save question. The second answers the UTF-8 question as the
    // row says.
    m_messages->answers = {AnswerYes, MessageAnswer(answer)};
    t.click("Command3");

    QCOMPARE(m_messages->shown.size(), 2);
    const MessageRequest& asked = m_messages->shown.at(1);
    QCOMPARE(asked.text, question);
    QCOMPARE(asked.buttons, MessageRequest::Buttons::YesNo);
    QCOMPARE(asked.caption, QStringLiteral("zelk"));
    QVERIFY(!asked.questionIcon);
    // The file exists exactly when the row expects bytes in it.
    QCOMPARE(folder.exists(QStringLiteral("target.dat")), !saved.isNull());
    if (!saved.isNull())
        QCOMPARE(folder.readBytes(QStringLiteral("target.dat")), saved);
    if (answer == AnswerYes) {
        QCOMPARE(t.reopened->count(), 1);
    } else {
        QCOMPARE(t.reopened->count(), 0);
        QVERIFY(t.editor->isVisible());
        QCOMPARE(t.editText(), shown);
    }
}

void EditorTest::waveDashTypedByInputMethodSavesAsCodePageTilde() {
    // Input methods type the wave dash as U+301C; the code page holds it as 0x8160 (shown as ～).
    TempDataFolder folder;
    EditorUnderTest t(folder.path());
    t.nameBox()->setText(QStringLiteral("wave.dat"));
    t.editBox()->setPlainText(QStringLiteral("朝〜夜"));
    t.click("Command3");
    QCOMPARE(t.reopened->count(), 1);
    QCOMPARE(folder.readBytes(QStringLiteral("wave.dat")), QByteArray("\x92\xa9\x81\x60\x96\xe9\r\n"));
}

void EditorTest::interruptedSaveKeepsOldFile_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::newRow("temporary file beside the old one") << true;
    // No temporary file can be made: the old file is overwritten where it is.
    QTest::newRow("read-only folder") << false;
}

void EditorTest::interruptedSaveKeepsOldFile() {
    QFETCH(bool, folderWritable);
    TempDataFolder folder;
    const QByteArray before = crlfLines(TempDataFolder::page());
    folder.writeBytes(QStringLiteral("old.dat"), before);
    // Restores the folder's mode afterwards, even if a check fails.
    ModeGuard guard({folder.path()});
    // Both are handed to the child's user. A 0555 folder leaves no room for a temporary file, so
    // the save must overwrite in place.
    QVERIFY(handToChildUser(folder.filePath(QStringLiteral("old.dat")), 0644));
    QVERIFY(handToChildUser(folder.path(), folderWritable ? 0755 : 0555));
    EditorUnderTest t(folder.path());
    t.nameBox()->setText(QStringLiteral("old.dat"));
    QString big;
    // 20000 lines of mostly double-byte characters come to several hundred KiB, well past the 64
    // KiB limit.
    for (int line = 0; line < 20000; ++line)
        big += QStringLiteral("%1行目：あいうえお漢字かなカナ\n").arg(line);
    t.editBox()->setPlainText(big);
    const QStringList entriesBefore = folderEntries(folder.path());

    // The child may write 64 KiB a file; the text needs far more, so the write cannot finish. It
    // fails as a write, with the editor's message, rather than ending the program.
    ChildLimits limits;
    limits.fileSizeLimit = 64 * 1024;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            t.click("Command3");
            // The child can only report through its exit status: 1 and 2 tell which check failed.
            if (t.reopened->count() != 0)
                return 1;
            if (m_messages->shown.size() != 2 ||
                m_messages->shown.at(1).text !=
                    EditorWindow::saveFailureText() + QStringLiteral("\nファイルが大きすぎます。"))
                return 2;
            return 0;
        },
        limits);
    QCOMPARE(status, 0);
    // In both rows the old file keeps its bytes, and no partial or temporary file is left.
    QCOMPARE(folder.readBytes(QStringLiteral("old.dat")), before);
    QCOMPARE(folderEntries(folder.path()), entriesBefore);

    // Without the limit the same text saves whole.
    QVERIFY(handToChildUser(folder.path(), 0755));
    t.click("Command3");
    QCOMPARE(t.reopened->count(), 1);
    const QByteArray saved = folder.readBytes(QStringLiteral("old.dat"));
    QVERIFY(saved.size() > 64 * 1024);
    // The text ends with '\n', which ends its last line rather than adding an empty one.
    QVERIFY(!saved.endsWith("\r\n\r\n"));
    QCOMPARE(Cp932::decode(saved).replace(QLatin1String("\r\n"), QLatin1String("\n")), big);
}

void EditorTest::savePermissions_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QString>("cause"); // the second line of the failure message
    const QString protectedFile = QStringLiteral("ファイルの書き込みが禁止されています。");
    // A read-only folder still lets a writable file be saved, by writing it in place.
    QTest::newRow("read-only folder, writable file") << false << true << true << QString();
    QTest::newRow("writable folder, read-only file") << true << false << false << protectedFile;
    QTest::newRow("read-only folder and file") << false << false << false << protectedFile;
}

void EditorTest::savePermissions() {
    QFETCH(bool, folderWritable);
    QFETCH(bool, fileWritable);
    QFETCH(bool, saves);
    QFETCH(QString, cause);

    TempDataFolder folder;
    const QByteArray before = crlfLines({QStringLiteral("古い")});
    folder.writeBytes(QStringLiteral("perm.dat"), before);
    const QByteArray folderPath = QFile::encodeName(folder.path());
    const QByteArray filePath = QFile::encodeName(folder.filePath(QStringLiteral("perm.dat")));
    ModeGuard guard({folder.filePath(QStringLiteral("perm.dat")), folder.path()});
    // The child runs as a user for whom the modes hold, and who owns the folder and the file.
    const unsigned user = childUserId();
    QCOMPARE(::chown(folderPath.constData(), user, user), 0);
    QCOMPARE(::chown(filePath.constData(), user, user), 0);
    QCOMPARE(::chmod(filePath.constData(), fileWritable ? 0644 : 0444), 0);
    QCOMPARE(::chmod(folderPath.constData(), folderWritable ? 0755 : 0555), 0);

    EditorUnderTest t(folder.path());
    t.nameBox()->setText(QStringLiteral("perm.dat"));
    t.editBox()->setPlainText(QStringLiteral("新しい"));
    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            t.click("Command3");
            // 0 for a save, 10 for the expected failure, and 1 for anything else, matched against
            // saves.
            if (t.reopened->count() == 1 && m_messages->shown.size() == 1)
                return 0;
            if (t.reopened->count() == 0 && m_messages->shown.size() == 2 &&
                m_messages->shown.at(1).text == EditorWindow::saveFailureText() + QLatin1Char('\n') + cause)
                return 10;
            return 1;
        },
        limits);
    QCOMPARE(status, saves ? 0 : 10);
    QCOMPARE(folder.readBytes(QStringLiteral("perm.dat")),
             saves ? sjis(QStringLiteral("新しい")) + "\r\n" : before);
    // In every row only perm.dat is left, with no temporary file beside it.
    QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("perm.dat")});
}

void EditorTest::newFileIsNoMoreOpenThanItsText_data() {
    QTest::addColumn<int>("loadedMode"); // the permissions of the file loaded first; -1: text typed
    QTest::addColumn<unsigned>("savedMode");
    QTest::newRow("typed text") << -1 << 0644u;
    QTest::newRow("text of a readable file") << 0644 << 0644u;
    QTest::newRow("text of a private file") << 0600 << 0600u;
}

void EditorTest::newFileIsNoMoreOpenThanItsText() {
    // A private file's text saved under a new name in the same folder does not become readable
    // by everybody.
    QFETCH(int, loadedMode);
    QFETCH(unsigned, savedMode);
    TempDataFolder folder;
    folder.writeLines(QStringLiteral("diary.dat"), {QStringLiteral("秘密")});
    const QByteArray diary = QFile::encodeName(folder.filePath(QStringLiteral("diary.dat")));
    // In the typed-text row the diary is still 0600 but is never loaded, so its mode cannot pass
    // to the copy.
    QCOMPARE(::chmod(diary.constData(), loadedMode < 0 ? 0600 : mode_t(loadedMode)), 0);
    // A fixed umask of 022 makes 0644 the expected mode for a file with no private source. The old
    // mask is put back after the save.
    const mode_t umaskBefore = ::umask(022);
    EditorUnderTest t(folder.path());
    if (loadedMode >= 0)
        QVERIFY(t.clickFile(QStringLiteral("diary.dat")));
    else
        t.editBox()->setPlainText(QStringLiteral("秘密"));
    t.nameBox()->setText(QStringLiteral("copy.dat"));
    t.click("Command3");
    ::umask(umaskBefore);
    QCOMPARE(t.reopened->count(), 1);
    struct stat saved {};
    QCOMPARE(::stat(QFile::encodeName(folder.filePath(QStringLiteral("copy.dat"))).constData(), &saved), 0);
    // Only the permission bits are compared with the row's mode.
    QCOMPARE(unsigned(saved.st_mode & 0777), savedMode);
}

void EditorTest::vanishedFolderIsNamed_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("failure");
    QTest::newRow("save") << QStringLiteral("Command3") << EditorWindow::saveFailureText();
    QTest::newRow("delete") << QStringLiteral("sakujyo") << EditorWindow::deleteFailureText();
}

void EditorTest::vanishedFolderIsNamed() {
    // The stick was pulled, or the folder removed, while the editor showed it.
    QFETCH(QString, button);
    QFETCH(QString, failure);
    TempDataFolder outer;
    QVERIFY(QDir(outer.path()).mkdir(QStringLiteral("unit")));
    outer.writeLines(QStringLiteral("unit/a.dat"), {QStringLiteral("A")});
    EditorUnderTest t(outer.filePath(QStringLiteral("unit")));
    QVERIFY(t.clickFile(QStringLiteral("a.dat")));
    // The folder goes away after the load, while the editor still shows it.
    QVERIFY(QDir(outer.filePath(QStringLiteral("unit"))).removeRecursively());
    t.click(button.toLatin1().constData());
    QCOMPARE(m_messages->shown.size(), 2);
    QCOMPARE(m_messages->shown.at(1).text, failure + QStringLiteral("\nフォルダが見つかりません。"));
    QCOMPARE(t.reopened->count(), 0);
    // The save did not create the folder again.
    QVERIFY(!QFileInfo::exists(outer.filePath(QStringLiteral("unit"))));
}

void EditorTest::failureNamesItsCause_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<unsigned>("folderMode"); // the data folder's, owned by the learner
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("classmatesFile"); // the file belongs to another user
    QTest::addColumn<QString>("message");

    const QString readOnlyFolder =
        QStringLiteral("フォルダが読み取り専用です（書き込みが許可されていません）。");
    QTest::newRow("save of a new file in a read-only folder")
        << QStringLiteral("Command3") << 0555u << QStringLiteral("new.dat") << false
        << EditorWindow::saveFailureText() + QLatin1Char('\n') + readOnlyFolder;
    QTest::newRow("delete in a read-only folder")
        << QStringLiteral("sakujyo") << 0555u << QStringLiteral("old.dat") << false
        << EditorWindow::deleteFailureText() + QLatin1Char('\n') + readOnlyFolder;
    // Mode 01777 lets anyone create files, but only an entry's owner may remove it. old.dat was
    // written by the root test process.
    QTest::newRow("delete of a classmate's file in a sticky class folder")
        << QStringLiteral("sakujyo") << 01777u << QStringLiteral("old.dat") << true
        << EditorWindow::deleteFailureText() +
               QStringLiteral("\nほかのユーザーのファイルのため、このフォルダでは削除できません。");
}

void EditorTest::failureNamesItsCause() {
    // As an ordinary user, for whom the folder's modes hold.
    QFETCH(QString, button);
    QFETCH(unsigned, folderMode);
    QFETCH(QString, name);
    QFETCH(bool, classmatesFile);
    QFETCH(QString, message);
    // Only a root test process can make a file that belongs to a user other than the child's.
    if (classmatesFile && !runsAsRoot())
        QSKIP("another user's file needs the tests to run as root");

    TempDataFolder folder;
    folder.writeLines(QStringLiteral("old.dat"), {QStringLiteral("古い")});
    ModeGuard guard({folder.path()});
    // A sticky class folder is the school's; the learner's own folder is the learner's.
    if (classmatesFile)
        QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), folderMode), 0);
    else
        QVERIFY(handToChildUser(folder.filePath(QStringLiteral("old.dat")), 0644) &&
                handToChildUser(folder.path(), folderMode));
    // Taken after the modes are set, so only the editor's own changes can differ.
    const QStringList entriesBefore = folderEntries(folder.path());

    EditorUnderTest t(folder.path());
    t.nameBox()->setText(name);
    t.editBox()->setPlainText(QStringLiteral("新しい"));
    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            t.click(button.toLatin1().constData());
            if (t.reopened->count() != 0 || m_messages->shown.size() != 2)
                return 1;
            return m_messages->shown.at(1).text == message ? 0 : 2;
        },
        limits);
    QCOMPARE(status, 0);
    QCOMPARE(folderEntries(folder.path()), entriesBefore);
    QCOMPARE(folder.readBytes(QStringLiteral("old.dat")), sjis(QStringLiteral("古い")) + "\r\n");
}

void EditorTest::deleteOfProtectedFileAsks_data() {
    QTest::addColumn<unsigned>("fileMode");
    QTest::addColumn<bool>("teachersFile"); // owned by root in a setgid class folder
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("protectedNote"); // the question names the protection and the owner
    QTest::addColumn<bool>("deleted");

    // Only write-protected files add the note to the question, whether the answer is Yes or No.
    QTest::newRow("own writable file") << 0644u << false << int(AnswerYes) << false << true;
    QTest::newRow("own write-protected file, Yes") << 0444u << false << int(AnswerYes) << true << true;
    QTest::newRow("own write-protected file, No") << 0444u << false << int(AnswerNo) << true << false;
    QTest::newRow("teacher's write-protected file, No") << 0444u << true << int(AnswerNo) << true << false;
    QTest::newRow("teacher's write-protected file, Yes") << 0444u << true << int(AnswerYes) << true << true;
}

void EditorTest::deleteOfProtectedFileAsks() {
    // The class folder lets the learner remove any file in it; as `rm` does, the question says
    // when the file is write-protected and whose it is.
    QFETCH(unsigned, fileMode);
    QFETCH(bool, teachersFile);
    QFETCH(int, answer);
    QFETCH(bool, protectedNote);
    QFETCH(bool, deleted);
    if (teachersFile && !runsAsRoot())
        QSKIP("a teacher's file needs the tests to run as root");

    TempDataFolder folder;
    const QString name = QStringLiteral("unit6.dat");
    folder.writeLines(name, {QStringLiteral("先生の問題")});
    const QByteArray filePath = QFile::encodeName(folder.filePath(name));
    ModeGuard guard({folder.path()});
    // The teacher's file stays root's and only its mode changes. The learner's file is handed to
    // the child's user.
    if (teachersFile)
        QCOMPARE(::chmod(filePath.constData(), fileMode), 0);
    else
        QVERIFY(handToChildUser(folder.filePath(name), fileMode));
    // The teacher's row gets a setgid class folder owned by the child's user; the other rows get a
    // plain 0755 folder.
    QVERIFY(handToChildUser(folder.path(), teachersFile ? 02775 : 0755));

    EditorUnderTest t(folder.path());
    t.nameBox()->setText(name);
    m_messages->answers.push_back(MessageAnswer(answer));
    // The owner named in the note is root for the teacher's file, or else the child's own user.
    const QString owner = teachersFile ? QStringLiteral("root") : childUserName();
    const QString question =
        EditorWindow::deleteQuestion() +
        (protectedNote
             ? QStringLiteral("\n「unit6.dat」は書き込みが禁止されたファイルです（所有者: %1）。").arg(owner)
             : QString());
    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            t.click("sakujyo");
            if (m_messages->shown.size() != 1 || m_messages->shown.first().text != question)
                return 1;
            if (m_messages->shown.first().buttons != MessageRequest::Buttons::YesNo)
                return 2;
            // One reopen exactly when the file is deleted.
            return t.reopened->count() == (deleted ? 1 : 0) ? 0 : 3;
        },
        limits);
    QCOMPARE(status, 0);
    QCOMPARE(folder.exists(name), !deleted);
}

namespace {
// One row per stick kind, tagged by the kind's name.
void addStickRows() {
    QTest::addColumn<QString>("kind");
    for (const QString& kind : UsbStick::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}
} // namespace

void EditorTest::loadSaveNewAndDeleteOnStick_data() {
    addStickRows();
}

void EditorTest::loadSaveNewAndDeleteOnStick() {
    // A learner's lesson stick, used by the learner, an ordinary user: a load, an unchanged save,
    // a new file and a deletion, as on the local disk.
    QFETCH(QString, kind);
    // The row is skipped with the reason when this kind of stick cannot be made here.
    if (const QString reason = UsbStick::unavailable(kind); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    UsbStick stick(kind);
    QVERIFY2(stick.isMounted(), "the stick could not be mounted");
    const QByteArray lesson = crlfLines(TempDataFolder::page());
    writeBytes(stick.filePath(QStringLiteral("unit1.dat")), lesson);
    writeBytes(stick.filePath(QStringLiteral("unit2.dat")), "old\r\n");
    EditorUnderTest t(stick.path());
    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            if (!t.clickFile(QStringLiteral("unit1.dat")))
                return 1;
            t.click("Command3");
            t.nameBox()->setText(QStringLiteral("unit3.dat"));
            t.editBox()->setPlainText(QStringLiteral("新しい問題\n"));
            t.click("Command3");
            t.nameBox()->setText(QStringLiteral("unit2.dat"));
            t.click("sakujyo");
            // One question each for the two saves and the delete, and no failures.
            if (m_messages->shown.size() != 3)
                return 2;
            return t.reopened->count() == 3 ? 0 : 3;
        },
        limits);
    QCOMPARE(status, 0);
    QCOMPARE(readBytes(stick.filePath(QStringLiteral("unit1.dat"))), lesson);
    QCOMPARE(readBytes(stick.filePath(QStringLiteral("unit3.dat"))),
             sjis(QStringLiteral("新しい問題")) + "\r\n");
    // The load's working copy beside them, and nothing else: no temporary file stays.
    QCOMPARE(
        folderEntries(stick.path()),
        (QStringList{QStringLiteral("kpri.da1"), QStringLiteral("unit1.dat"), QStringLiteral("unit3.dat")}));
}

void EditorTest::writeProtectedStickNamesTheMedium_data() {
    addStickRows();
}

void EditorTest::writeProtectedStickNamesTheMedium() {
    QFETCH(QString, kind);
    if (const QString reason = UsbStick::unavailable(kind); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    UsbStick stick(kind, true);
    QVERIFY2(stick.isMounted(), "the stick could not be mounted");
    EditorUnderTest t(stick.path());
    t.nameBox()->setText(QStringLiteral("unit1.dat"));
    t.editBox()->setPlainText(QStringLiteral("問題"));
    ChildLimits limits;
    limits.withoutRoot = true;
    const QString medium = QStringLiteral("\n読み取り専用のメディアです。");
    const int status = runInChild(
        [&] {
            t.click("Command3");
            t.click("sakujyo");
            // Question and failure for the save, then question and failure for the delete. Nothing
            // reopens.
            if (m_messages->shown.size() != 4 || t.reopened->count() != 0)
                return 1;
            if (m_messages->shown.at(1).text != EditorWindow::saveFailureText() + medium)
                return 2;
            // No file of that name: the deletion finds nothing to remove before the medium matters.
            return m_messages->shown.at(3).text.startsWith(EditorWindow::deleteFailureText()) ? 0 : 3;
        },
        limits);
    QCOMPARE(status, 0);
    // The stick stays empty: neither a file nor a temporary copy was written.
    QCOMPARE(folderEntries(stick.path()), QStringList());
}

void EditorTest::fullStickKeepsOldFile() {
    // NTFS reports a full disk as such (fusefat and exfat-fuse do not), so the cause reads true.
    const QString kind = QStringLiteral("ntfs");
    if (const QString reason = UsbStick::unavailable(kind); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    UsbStick stick(kind);
    QVERIFY2(stick.isMounted(), "the stick could not be mounted");
    const QByteArray before = crlfLines(TempDataFolder::page());
    writeBytes(stick.filePath(QStringLiteral("old.dat")), before);
    // The filler stays on the stick and is part of entriesBefore.
    QFile filler(stick.filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    // Writes 1 MiB blocks until one comes up short, which leaves the disk full with old.dat on it.
    const QByteArray block(1024 * 1024, '\0');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    const QStringList entriesBefore = folderEntries(stick.path());

    EditorUnderTest t(stick.path());
    t.nameBox()->setText(QStringLiteral("old.dat"));
    QString text;
    for (int line = 0; line < 20000; ++line)
        text += QStringLiteral("%1行目：あいうえお\n").arg(line);
    t.editBox()->setPlainText(text);
    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            t.click("Command3");
            if (m_messages->shown.size() != 2 || t.reopened->count() != 0)
                return 1;
            return m_messages->shown.at(1).text ==
                           EditorWindow::saveFailureText() + QStringLiteral("\nディスクに空きがありません。")
                       ? 0
                       : 2;
        },
        limits);
    QCOMPARE(status, 0);
    QCOMPARE(readBytes(stick.filePath(QStringLiteral("old.dat"))), before);
    QCOMPARE(folderEntries(stick.path()), entriesBefore);
}

void EditorTest::shuffleReplacesUnsavedEdits_data() {
    QTest::addColumn<bool>("workingCopyDeleted");
    QTest::newRow("after a load") << false;
    // The editor has loaded the file: it shuffles it without the copy.
    QTest::newRow("working copy deleted after the load") << true;
}

void EditorTest::shuffleReplacesUnsavedEdits() {
    QFETCH(bool, workingCopyDeleted);
    TempDataFolder folder;
    const QStringList page = TempDataFolder::page();
    // The file holds two pages, but the expected text has only the first page's 23 lines.
    const QByteArray dataBytes = crlfLines(page + TempDataFolder::page(QStringLiteral("Q")));
    folder.writeBytes(QStringLiteral("page.dat"), dataBytes);
    EditorUnderTest t(folder.path());
    QVERIFY(t.clickFile(QStringLiteral("page.dat")));
    if (workingCopyDeleted)
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("kpri.da1"))));
    t.editBox()->setPlainText(QStringLiteral("unsaved edits"));
    t.nameBox()->setText(QStringLiteral("typed.dat"));

    // Line numbers from 1 for the ten questions, 13 down to 4. ScriptedRandom makes the shuffle
    // give exactly this order.
    const std::array<int, 10> order{13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
    setShuffleRandom(std::make_unique<ScriptedRandom>(ScriptedRandom::forPermutation(order)));
    t.click("Command1");

    // The three header lines stay first, then questions by order and answers in the same order,
    // ten lines further on.
    QStringList result = page.mid(0, 3);
    for (int line : order)
        result << page.at(line - 1);
    for (int line : order)
        result << page.at(line + 10 - 1);
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(t.editText(), result.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The shuffle puts back the loaded file's name and drops the typed one.
    QCOMPARE(t.nameBox()->text(), QStringLiteral("page.dat"));
    // The working copy holds the shuffled lines and the closing CR LF. The data file keeps its
    // bytes.
    QCOMPARE(folder.readBytes(QStringLiteral("kpri.da1")), crlfLines(result) + "\r\n");
    QVERIFY(!folder.exists(QStringLiteral("kpri.da0")));
    QCOMPARE(folder.readBytes(QStringLiteral("page.dat")), dataBytes);
    QCOMPARE(t.reopened->count(), 0);
}

void EditorTest::shuffledUtf8FileSavesInItsForm() {
    // A page written by a Linux editor: UTF-8 with LF, shuffled in the editor and saved as a
    // new file, stays UTF-8 with LF.
    TempDataFolder folder;
    const QStringList page = TempDataFolder::page();
    folder.writeBytes(QStringLiteral("linux.dat"),
                      (page.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    EditorUnderTest t(folder.path());
    QVERIFY(t.clickFile(QStringLiteral("linux.dat")));
    const std::array<int, 10> order{4, 5, 6, 7, 8, 9, 10, 11, 13, 12};
    setShuffleRandom(std::make_unique<ScriptedRandom>(ScriptedRandom::forPermutation(order)));
    t.click("Command1");
    QVERIFY(m_messages->shown.isEmpty());

    QStringList result = page;
    result.swapItemsAt(11, 12);
    result.swapItemsAt(21, 22);
    QCOMPARE(t.editText(), result.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    t.nameBox()->setText(QStringLiteral("shuffled.dat"));
    t.click("Command3");
    QCOMPARE(t.reopened->count(), 1);
    // The shuffled text is saved as a new file in UTF-8 with LF, the loaded file's form.
    QCOMPARE(folder.readBytes(QStringLiteral("shuffled.dat")),
             (result.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

void EditorTest::shuffleFailures_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("boxKept");
    QTest::newRow("no file selected") << QStringLiteral("none selected") << true;
    QTest::newRow("file shorter than a page") << QStringLiteral("short file") << false;
}

void EditorTest::shuffleFailures() {
    QFETCH(QString, setup);
    QFETCH(bool, boxKept);

    TempDataFolder folder;
    folder.writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    // 22 lines: one short of a 23-line page.
    folder.writeLines(QStringLiteral("short.dat"), TempDataFolder::page().mid(0, 22));
    EditorUnderTest t(folder.path());
    if (setup == QLatin1String("none selected")) {
        // With no file selected, the working copy holds only CR LF.
        folder.writeBytes(QStringLiteral("kpri.da1"), "\r\n");
    } else {
        QVERIFY(t.clickFile(QStringLiteral("short.dat")));
    }
    t.editBox()->setPlainText(QStringLiteral("unsaved edits"));
    t.click("Command1");

    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, QStringLiteral("並べ替えるデータが読み込まれていません"));
    QCOMPARE(m_messages->shown.first().buttons, MessageRequest::Buttons::Ok);
    // After the short file was loaded the box no longer holds the typed text; with no file
    // selected it does.
    QCOMPARE(t.editText() == QStringLiteral("unsaved edits"), boxKept);
    // In both rows the refused shuffle leaves no working copy.
    QVERIFY(!folder.exists(QStringLiteral("kpri.da1")));
    QVERIFY(t.editor->isVisible());
    QCOMPARE(t.reopened->count(), 0);
}

void EditorTest::waysOut_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("returns");
    QTest::addColumn<bool>("editorStays");
    // The return button, Esc and Alt+X each ask once to go back and leave the editor alive.
    QTest::newRow("return button") << QStringLiteral("button") << 1 << true;
    QTest::newRow("Esc in the edit box") << QStringLiteral("esc") << 1 << true;
    QTest::newRow("Alt+X") << QStringLiteral("alt-x") << 1 << true;
    // The close box asks nothing and destroys the editor.
    QTest::newRow("close box") << QStringLiteral("close") << 0 << false;
    // Enter in the name box is no way out, and it neither saves nor deletes.
    QTest::newRow("Enter in the name box") << QStringLiteral("enter") << 0 << true;
}

void EditorTest::waysOut() {
    QFETCH(QString, way);
    QFETCH(int, returns);
    QFETCH(bool, editorStays);

    TempDataFolder folder;
    EditorUnderTest t(folder.path());
    t.editBox()->setPlainText(QStringLiteral("unsaved"));
    // Key events need the editor active and the box focused, or the shortcuts never reach the
    // editor.
    t.editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.editor));
    t.editBox()->setFocus();
    if (way == QLatin1String("button"))
        t.click("Command2");
    else if (way == QLatin1String("esc"))
        QTest::keyClick(t.editBox(), Qt::Key_Escape);
    else if (way == QLatin1String("alt-x"))
        QTest::keyClick(t.editor.data(), Qt::Key_X, Qt::AltModifier);
    else if (way == QLatin1String("enter"))
        QTest::keyClick(t.nameBox(), Qt::Key_Return);
    else
        t.editor->close();
    settle();

    // The ways out that go through the event loop (the close box) take a moment.
    QTRY_COMPARE(t.returned->count(), returns);
    QCOMPARE(t.reopened->count(), 0);
    QCOMPARE(!t.editor.isNull(), editorStays);
    QVERIFY(t.owner.isVisible());
    QVERIFY(m_messages->shown.isEmpty());
}

void EditorTest::freshEditorAfterSaveOrDelete_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("save") << QStringLiteral("Command3");
    QTest::newRow("delete") << QStringLiteral("sakujyo");
}

void EditorTest::freshEditorAfterSaveOrDelete() {
    QFETCH(QString, button);
    TempDataFolder start;
    TempDataFolder work;
    work.writeLines(QStringLiteral("data.dat"), TempDataFolder::page());
    // A fresh editor will show this start folder; cleanup restores the process's folder.
    QVERIFY(QDir::setCurrent(start.path()));
    Program program;
    QPointer<MainWindow> main = program.switcher.mainWindow();
    QVERIFY(main);
    // Emitting the signal stands for the main window's request to open the editor.
    emit main->editorRequested();
    QPointer<EditorWindow> editor = program.switcher.editor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->parentWidget(), main.data());

    editor->findChild<FolderList*>(QStringLiteral("Dir1"))->setPath(work.path());
    FileList* files = editor->findChild<FileList*>(QStringLiteral("File1"));
    const int row = files->rowOf(QStringLiteral("data.dat"));
    QVERIFY(row >= 0);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->rowRect(row).center());
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("data.dat"));
    QTest::mouseClick(editor->findChild<QAbstractButton*>(button), Qt::LeftButton);
    settle();

    // A finished save or delete destroys the editor. The main window stays and the wait notice
    // matsu1 is shown.
    QVERIFY(editor.isNull());
    QCOMPARE(work.exists(QStringLiteral("data.dat")), button == QLatin1String("Command3"));
    WaitNotice* notice = program.switcher.waitNotice();
    QVERIFY(notice);
    QCOMPARE(notice->objectName(), QStringLiteral("matsu1"));
    QVERIFY(main && main->isVisible());
    // One tick of the notice opens a fresh editor with empty boxes at the start folder, not at the
    // work folder.
    notice->tick();
    settle();

    EditorWindow* fresh = program.switcher.editor();
    QVERIFY(fresh && fresh->isVisible());
    QCOMPARE(fresh->parentWidget(), main.data());
    QVERIFY(fresh->findChild<QLineEdit*>(QStringLiteral("Text1"))->text().isEmpty());
    QVERIFY(fresh->findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->toPlainText().isEmpty());
    QCOMPARE(fresh->findChild<FolderList*>(QStringLiteral("Dir1"))->path().text(),
             QDir(start.path()).absolutePath());
    QVERIFY(!program.switcher.waitNotice());
}

void EditorTest::returnOpensFreshMainWindow() {
    Program program;
    QPointer<MainWindow> main = program.switcher.mainWindow();
    emit main->editorRequested();
    QPointer<EditorWindow> editor = program.switcher.editor();
    QVERIFY(editor);
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    settle();

    // Return destroys both the editor and the main window. The wait notice matsu follows.
    QVERIFY(editor.isNull());
    QVERIFY(main.isNull());
    WaitNotice* notice = program.switcher.waitNotice();
    QVERIFY(notice);
    QCOMPARE(notice->objectName(), QStringLiteral("matsu"));
    // Its tick opens a new main window, with no editor.
    notice->tick();
    settle();
    QVERIFY(program.switcher.mainWindow() && program.switcher.mainWindow()->isVisible());
    QVERIFY(!program.switcher.editor());
}

void EditorTest::closeBoxLeavesMainWindow() {
    Program program;
    QPointer<MainWindow> main = program.switcher.mainWindow();
    emit main->editorRequested();
    QPointer<EditorWindow> editor = program.switcher.editor();
    QVERIFY(editor);
    editor->close();
    settle();

    // The close box destroys only the editor: no notice is shown, and the same main window can
    // open a new editor.
    QVERIFY(editor.isNull());
    QVERIFY(main && main->isVisible());
    QVERIFY(!program.switcher.waitNotice());
    // The main window opens the editor again.
    emit main->editorRequested();
    QVERIFY(program.switcher.editor() && program.switcher.editor()->isVisible());
}

QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
