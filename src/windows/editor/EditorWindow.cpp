#include "windows/editor/EditorWindow.h"

#include "core/DataFileSave.h"
#include "core/DataFolder.h"
#include "core/DataLoader.h"
#include "core/FileWriting.h"
#include "core/TextFiles.h"
#include "core/WorkingPlace.h"
#include "windows/common/Fonts.h"
#include "windows/common/MessagePort.h"
#include "windows/common/MessageTexts.h"
#include "windows/common/ShuffleRandom.h"
#include "windows/common/WindowPlacement.h"
#include "windows/files/DriveList.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"
#include "windows/widgets/Buttons.h"
#include "windows/widgets/DrawnShapes.h"
#include "windows/widgets/Label.h"
#include "windows/widgets/Twips.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <sys/stat.h>

namespace zelk {

namespace {

// The client area holds every control whole; the window manager adds its frame around it.
constexpr int ClientWidth = 11310;
constexpr int ClientHeight = 6150;

// Controls in this window share the Japanese desktop's interface font.
constexpr qreal InterfacePoints = 9;
// At this pixel size the stand-in for "ＭＳ Ｐゴシック" lays out lines EditorWindow::LinePitch apart.
constexpr int EditBoxPixels = 11;

QLabel* label(const QString& name, const QString& text, QWidget* parent, const QRect& geometry) {
    QLabel* result = makeLabel(text, {.name = name}, parent);
    result->setGeometry(geometry);
    return result;
}

// A heading that sits on a frame's top line and hides the line behind its text.
QLabel* heading(const QString& name, const QString& text, QWidget* parent, const QRect& geometry) {
    QLabel* result = label(name, text, parent, geometry);
    result->setAutoFillBackground(true);
    result->setBackgroundRole(QPalette::Window);
    return result;
}

void setTextColor(QLabel* target, const QColor& color) {
    QPalette palette = target->palette();
    palette.setColor(QPalette::WindowText, color);
    target->setPalette(palette);
}

} // namespace

EditorWindow::EditorWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("hensyuu"));
    setWindowTitle(QStringLiteral("データ編集"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/zelkora.svg")));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    setWindowModality(Qt::WindowModal);
    setFont(gothicFont(InterfacePoints));
    setFixedSize(twipsSize(ClientWidth, ClientHeight));

    m_client = new DrawnShapes(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setGeometry(0, 0, twips(ClientWidth), twips(ClientHeight));

    buildFrames();
    buildReadingArea();
    buildEditingArea();
    buildEditBox();
    // Placed here, Qt's own placing of dialogs leaves it alone: it guesses a frame when the
    // desktop draws none and puts the editor off centre.
    if (owner)
        centerWindow(this, owner);
}

void EditorWindow::buildFrames() {
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    // Etched frames: a highlight outline, the shadow lines along the top and left edges over it.
    m_client->addOutline(twipsRect(240, 240, 4695, 2895), highlight);
    m_client->addLine(QLine(twipsPoint(240, 240), twipsPoint(4920, 240)), shadow);
    m_client->addLine(QLine(twipsPoint(240, 240), twipsPoint(240, 3120)), shadow);
    m_client->addOutline(twipsRect(240, 3480, 4695, 1815), highlight);
    m_client->addLine(QLine(twipsPoint(240, 3480), twipsPoint(4920, 3480)), shadow);
    m_client->addLine(QLine(twipsPoint(240, 3480), twipsPoint(240, 5160)), shadow);

    // The bands behind the edit box stick out on both sides of it; with the ticks and the labels
    // they mark the lines of a page when the box is scrolled to its top.
    m_client->addFill(twipsRect(5640, 600, 5415, 615), QColor(255, 255, 192));
    m_client->addFill(twipsRect(5640, 1200, 5415, 1815), QColor(192, 255, 192));
    m_client->addFill(twipsRect(5640, 3000, 5415, 1815), QColor(255, 192, 255));
    m_client->addLine(QLine(twipsPoint(5520, 780), twipsPoint(5760, 780)), QColor(255, 255, 128));
    m_client->addLine(QLine(twipsPoint(5520, 1440), twipsPoint(5760, 1440)), QColor(192, 255, 192));
    m_client->addLine(QLine(twipsPoint(5520, 3240), twipsPoint(5760, 3240)), QColor(255, 192, 255));

    // The band labels are right-aligned and end where the ticks begin.
    struct BandLabel {
        const char16_t* text;
        int top;
    };
    const BandLabel bands[] = {{u"ﾀｲﾄﾙ", 600}, {u"設問", 840}, {u"問題", 1380}, {u"答え", 3180}};
    int index = 1;
    for (const BandLabel& band : bands) {
        QLabel* mark = label(QStringLiteral("bandLabel%1").arg(index++), QString::fromUtf16(band.text),
                             m_client, twipsRect(4980, band.top, 5520 - 4980, 180));
        mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void EditorWindow::buildReadingArea() {
    Label1 = heading(QStringLiteral("Label1"), QStringLiteral("【データの読み込み】"), m_client,
                     twipsRect(480, 120, 1560, 180));

    m_lists = DataLists::create(m_client);
    m_lists.drive->setGeometry(twipsRect(360, 360, 2172, 300));
    m_lists.folder->setGeometry(twipsRect(360, 720, 2175, 2190));
    m_lists.files->setGeometry(twipsRect(2640, 360, 2175, 2610));
    connect(m_lists.files, &FileList::fileClicked, this, &EditorWindow::loadFile);
}

void EditorWindow::buildEditingArea() {
    Label2 = heading(QStringLiteral("Label2"), QStringLiteral("【データの編集】"), m_client,
                     twipsRect(480, 3360, 1200, 180));
    const QColor teal(0, 128, 128);
    Label10 = label(QStringLiteral("Label10"), QStringLiteral("ファイル名には、"), m_client,
                    twipsRect(1320, 3600, 1260, 180));
    setTextColor(Label10, teal);
    Label11 =
        label(QStringLiteral("Label11"), QStringLiteral("拡張子（.txt または .dat）も記述してください。"),
              m_client, twipsRect(1320, 3840, 3360, 180));
    setTextColor(Label11, teal);

    Command1 = makePictureButton(QStringLiteral("Command1"), QStringLiteral("並べ替え(&K)"),
                                 QStringLiteral("データをランダムに並べ替えます。"),
                                 QStringLiteral(":/icons/panel-shuffle.svg"), m_client,
                                 twipsRect(480, 4200, 1335, 855));
    connect(Command1, &QToolButton::clicked, this, &EditorWindow::shuffle);

    Label4 = label(QStringLiteral("Label4"), QStringLiteral("ﾌｧｲﾙ名 ："), m_client,
                   twipsRect(1920, 4260, 750, 180));

    Text1 = new QLineEdit(m_client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(2760, 4200, 1935, 264));
    Text1->setToolTip(QStringLiteral("ファイル名を入力して下さい。"));
    Label4->setBuddy(Text1);

    Command3 = makePushButton(QStringLiteral("Command3"), QStringLiteral("保存(&S)"),
                              QStringLiteral("データを上のファイル名で保存します。"), m_client,
                              twipsRect(2160, 4680, 1215, 375));
    connect(Command3, &QPushButton::clicked, this, &EditorWindow::save);
    sakujyo = makePushButton(QStringLiteral("sakujyo"), QStringLiteral("削除(&D)"),
                             QStringLiteral("上のファイル名のデータを削除します。"), m_client,
                             twipsRect(3480, 4680, 1215, 375));
    connect(sakujyo, &QPushButton::clicked, this, &EditorWindow::remove);
    Command2 =
        makePushButton(QStringLiteral("Command2"), QStringLiteral("戻る(&X)"),
                       QStringLiteral("メイン画面に戻ります。"), m_client, twipsRect(5040, 5640, 1215, 372));
    connect(Command2, &QPushButton::clicked, this, &EditorWindow::returnRequested);
    // Enter in the name box types nothing and starts nothing.
    for (QPushButton* button : {Command3, sakujyo, Command2})
        button->setAutoDefault(false);
}

void EditorWindow::buildEditBox() {
    Label7 =
        label(QStringLiteral("Label7"), QStringLiteral("・「ﾀｲﾄﾙ/設問」は、並べ替えには反映されません。"),
              m_client, twipsRect(5760, 120, 3795, 180));
    Label8 = label(QStringLiteral("Label8"), QStringLiteral("・「問題」と「答え」は、対応させて下さい。"),
                   m_client, twipsRect(5760, 360, 3030, 180));

    Text2 = new QPlainTextEdit(m_client);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(5760, 600, 5175, 4692));
    Text2->setToolTip(QStringLiteral("この画面で編集できます。"));
    Text2->setAccessibleName(QStringLiteral("データの編集"));
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setTabChangesFocus(true);
    QFont font(gothicFontName());
    font.setPixelSize(EditBoxPixels);
    Text2->setFont(font);
    // The first line starts FirstLineOffset below the box's edge, whatever the style's frame.
    Text2->document()->setDocumentMargin(std::max(0, FirstLineOffset - Text2->frameWidth()));
    Text2->raise();
}

QString EditorWindow::utf8Question(const QString& character, int line) {
    // A character that shows as nothing is named by its code point.
    const char32_t code = character.toUcs4().value(0);
    const bool visible = QChar::isPrint(code) && !QChar::isSpace(code);
    const QString shown =
        visible ? character : QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("「%1」（%2行目）はシフトJISで保存できません。\n"
                          "ファイル全体をUTF-8で保存しますか？")
        .arg(shown)
        .arg(line);
}

void EditorWindow::loadFile(const FileName& name) {
    const FileName folder = m_lists.dataFolder();
    // No scratch file, or one that cannot go: the load carries on either way.
    const WorkingPlace place(folder);
    (void)clearOwnName(place.folder(), scratchFileName());
    const FileBytes file = readFileBytes(FileName::inFolder(folder, name));
    if (!file.ok()) {
        // Gone or unreadable since the list was filled: the name box and the edit box keep what
        // they held, so a save still writes the text under the name it came with.
        showFailure(this, messageTexts::loadFailure(name.text()));
        m_lists.files->refresh();
        return;
    }
    if (file.bytes.size() > MaxEditBytes) {
        showFailure(this, tooLargeToEditText(name.text()));
        return;
    }
    Text1->setText(name.text());
    m_shownName = name;
    m_format = FileFormat::of(file.bytes, file.codec);
    m_source = file.access;
    Text2->setPlainText(editTextFromLines(linesWithCrLf(file.bytes), m_format.codec()));
    // A working copy that cannot be written (a read-only folder) does not keep the file from
    // being edited; a later shuffle reports the missing copy itself.
    (void)writeOwnFile(place.folder(), workingCopyName(), {workingCopyBytes(file.bytes, file.codec)},
                       place.access(file.access));
    m_loadedFolder = folder;
}

void EditorWindow::save() {
    if (!confirm(this, saveQuestion()))
        return;
    // The raw text keeps every character as typed.
    const QString text = Text2->document()->toRawText();
    SavedText saved = savedBytes(text, m_format);
    if (!saved.ok) {
        // Only code page 932 refuses characters; UTF-8 holds them all.
        if (!confirm(this, utf8Question(saved.badText, saved.badLine)))
            return;
        saved = savedBytes(text, m_format.asUtf8());
    }
    // The name is a name in the data folder: one with a path separator fails like any bad name.
    // A link of the user's own is written through, as desktop editors do; nobody else's is.
    // A typed name that matches a Mac's decomposed one means that file, not a second one like it.
    const Result written =
        saveFileIn(m_lists.dataFolder(), nameInBox(m_lists.dataFolder()), saved.bytes,
                   SaveRules{.replaceExisting = true, .writeThroughOwnLink = true, .source = m_source});
    if (!written) {
        showFailure(this, failureText(saveFailureText(), written.cause()));
        return;
    }
    emit reopenRequested();
}

void EditorWindow::remove() {
    const FileName folder = m_lists.dataFolder();
    const FileName name = nameInBox(folder);
    QString question = deleteQuestion();
    // A file its owner protected from writing (a teacher's, in a class folder) may still go with
    // its folder's leave: the question says so and whose it is.
    if (const std::optional<QString> owner = writeProtectedOwner(folder, name))
        question += QLatin1Char('\n') + protectedFileNote(name.text(), *owner);
    if (!confirm(this, question))
        return;
    if (const Result deleted = deleteFileIn(folder, name); !deleted) {
        showFailure(this, failureText(deleteFailureText(), deleted.cause()));
        return;
    }
    emit reopenRequested();
}

void EditorWindow::shuffle() {
    const FileName folder = m_lists.dataFolder();
    const FileName name = m_lists.files->selectedFile();
    // The shuffle shows the file's lines in the edit box as it picks them: a file too large to
    // edit stays out of the box this way too.
    struct stat status {};
    if (!name.isEmpty() && ::stat(FileName::inFolder(folder, name).bytes().constData(), &status) == 0 &&
        status.st_size > MaxEditBytes) {
        showFailure(this, tooLargeToEditText(name.text()));
        return;
    }
    const ShuffleOutcome outcome = shuffleToWorkingCopy(
        folder, name, shuffleRandom(), *this, !m_loadedFolder.isEmpty() && m_loadedFolder == folder);
    if (!outcome.ok) {
        showFailure(this, messageTexts::shuffleFailure());
        return;
    }
    m_shownName = name;
    // The box holds lines of that file now, under its name: a save writes them in the file's
    // own form, decided from all of its bytes as a load decides it.
    const FileBytes file = readFileBytes(FileName::inFolder(folder, name));
    if (file.ok()) {
        m_format = FileFormat::of(file.bytes, file.codec);
        m_source = file.access;
        Text2->setPlainText(editTextFromLines(outcome.result, m_format.codec()));
    }
}

void EditorWindow::showFileName(const QString& name) {
    Text1->setText(name);
}

FileName EditorWindow::nameInBox(const FileName& folder) const {
    if (!m_shownName.isEmpty() && Text1->text() == m_shownName.text())
        return m_shownName;
    return typedName(folder, Text1->text());
}

void EditorWindow::showBuffer(const QByteArray& text) {
    // The shuffle's lines, each followed by CR LF; a byte-order mark stays at their head.
    m_format = FileFormat::of(text);
    Text2->setPlainText(editTextFromLines(text, m_format.codec()));
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    // Esc is "戻る(&X)", not a plain close.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Command2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zelk
