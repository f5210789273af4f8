/*
 * Wires the widgets a study window built into one set of page operations. fieldBox maps a page's
 * field numbers onto the three header boxes and the question and answer faces of the ten cards,
 * and getdata, setdata and newdata run every field through it between the page table and the
 * boxes. A click in the file list reaches loadFile through the connection made in the constructor.
 * The load and the shuffle call back into this object through the StudyWindowSteps overrides to
 * show the page, file name, indicator and buffer. Each change is then announced to a screen reader
 * on the card the learner is on.
 */
#include "windows/study/StudyCards.h"

#include "core/DataFolder.h"
#include "core/PageTable.h"
#include "windows/common/Announcement.h"
#include "windows/common/MessagePort.h"
#include "windows/common/ShuffleRandom.h"
#include "windows/files/FileList.h"
#include "windows/study/BufferBox.h"
#include "windows/study/CardNames.h"
#include "windows/study/CardSlot.h"
#include "windows/widgets/TextBox.h"

#include <QLabel>
#include <QLineEdit>

namespace zelk {

StudyCards::StudyCards(PageTable& table, Widgets widgets, QWidget* window)
    : QObject(window), m_table(table), m_widgets(std::move(widgets)), m_window(window) {
    // Every click in the file list loads the clicked name from the current data folder.
    connect(m_widgets.lists.files, &FileList::fileClicked, this, &StudyCards::loadFile);
}

std::array<TextBox*, 3> StudyCards::makeHeaderBoxes(QWidget* parent, const std::array<QRect, 3>& places) {
    // Input limits for the title, subtitle and prompt boxes, in the same order as places and
    // names.
    const int limits[] = {14, 14, 23};
    // Spoken as the placeholders the boxes show in a fresh window.
    const char16_t* names[] = {u"タイトル", u"サブタイトル", u"設問"};
    std::array<TextBox*, 3> boxes{};
    for (size_t i = 0; i < boxes.size(); ++i) {
        auto* box = new TextBox(parent);
        // Named as header fields 1 to 3, matching the 1-based numbering headerBox uses.
        box->setObjectName(headerBoxName(static_cast<int>(i) + 1));
        box->setGeometry(places[i]);
        box->setReadOnly(true);
        box->setBorder(true);
        box->setAlignment(Qt::AlignHCenter);
        box->setColors(Qt::black, Qt::white);
        box->hideScrollBars();
        box->setInputLimit(limits[i]);
        box->setAccessibleName(QString::fromUtf16(names[i]));
        box->document()->setDocumentMargin(1);
        box->raise();
        boxes[i] = box;
    }
    return boxes;
}

QLineEdit* StudyCards::makeFileNameBox(QWidget* parent, const QRect& place) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Textname"));
    box->setGeometry(place);
    box->setReadOnly(true);
    box->setToolTip(QStringLiteral("選択されたデータファイル名です。"));
    box->setAccessibleName(QStringLiteral("データファイル名"));
    return box;
}

BufferBox* StudyCards::makeBufferBox(QWidget* parent, const QRect& place) {
    auto* buffer = new BufferBox(parent);
    buffer->setObjectName(QStringLiteral("Textlist"));
    buffer->setGeometry(place);
    buffer->setHidden(true);
    return buffer;
}

QLabel* StudyCards::makePageIndicator(QWidget* parent, const QRect& place) {
    auto* indicator = new QLabel(parent);
    indicator->setObjectName(QStringLiteral("lblrec"));
    indicator->setGeometry(place);
    indicator->setToolTip(QStringLiteral("全ページに対して、このページの位置を表します。"));
    indicator->setHidden(true);
    return indicator;
}

TextBox* StudyCards::headerBox(int number) const {
    // number is 1-based, and at() throws std::out_of_range for anything outside 1 to 3 instead of
    // reading past the array.
    return m_widgets.header.at(static_cast<size_t>(number - 1));
}

TextBox* StudyCards::cardBox(int card, int face) const {
    // card is 1-based over the ten slots, and face is cast straight to CardSlot::Face.
    return m_widgets.cards.at(static_cast<size_t>(card - 1))->box(static_cast<CardSlot::Face>(face));
}

TextBox* StudyCards::fieldBox(int field) const {
    // Fields run header first, then questions, then answers: field questionField(1)+2 becomes the
    // question face of card 3, and answerField(1)+2 becomes its answer face.
    if (field < CardPage::questionField(1))
        return headerBox(field);
    if (field < CardPage::answerField(1))
        return cardBox(field - CardPage::questionField(1) + 1, CardSlot::QuestionFace);
    return cardBox(field - CardPage::answerField(1) + 1, CardSlot::AnswerFace);
}

void StudyCards::newdata() {
    for (int number = 1; number <= CardPage::FieldCount; ++number)
        fieldBox(number)->setText(QString());
}

void StudyCards::getdata() {
    // Fills every box, header and both faces of each card, from the current page of the table.
    const CardPage& page = m_table.currentPageData();
    for (int number = 1; number <= CardPage::FieldCount; ++number)
        fieldBox(number)->setText(page.text(number));
}

void StudyCards::setdata() {
    // Writes the boxes back into the current page, field by field.
    CardPage& page = m_table.page(m_table.currentPage());
    for (int number = 1; number <= CardPage::FieldCount; ++number) {
        // A field keeps the encoding it was read in; only text that encoding can hold reaches the
        // table (the boxes are read-only anyway).
        const TextEncoding encoding = page.encoding(number);
        const EncodedText encoded = TextCodec(encoding).encode(fieldBox(number)->text());
        // Text the field's encoding cannot hold leaves that field in the table unchanged, with no
        // message.
        if (encoded.ok)
            page.setField(number, encoded.bytes, encoding);
    }
}

void StudyCards::open() {
    // The boxes are cleared before the placeholders are written. Current page 1 with a page count
    // of 0 is the state the new-file indicator text stands for.
    newdata();
    m_table.setCurrentPage(1);
    m_table.setPageCount(0);
    m_widgets.indicator->setText(PageTable::newIndicatorText());
    headerBox(1)->setText(QStringLiteral("タイトル"));
    headerBox(2)->setText(QStringLiteral("サブタイトル"));
    headerBox(3)->setText(QStringLiteral("設問"));
    // Card 3, for example, shows 問題 and 解答, each followed by the full-width form of 3.
    for (int card = 1; card <= CardPage::CardCount; ++card) {
        cardBox(card, CardSlot::QuestionFace)
            ->setText(QStringLiteral("問題") + CardSlot::fullWidthNumber(card));
        cardBox(card, CardSlot::AnswerFace)
            ->setText(QStringLiteral("解答") + CardSlot::fullWidthNumber(card));
    }
}

void StudyCards::turnAll(int face) {
    // The faces change before the announcement, so the screen reader hears the new face.
    setAllFaces(face);
    announceChange(turnedText(face));
}

void StudyCards::setAllFaces(int face) {
    for (CardSlot* card : m_widgets.cards)
        card->setCurrentIndex(face);
}

CardSlot* StudyCards::focusedCard() const {
    // The first card on show is kept as a fallback, while a card whose tab strip has focus wins at
    // once.
    CardSlot* shown = nullptr;
    for (CardSlot* card : m_widgets.cards) {
        if (card->tabBar()->hasFocus())
            return card;
        if (!shown && !card->isHidden())
            shown = card;
    }
    // When every card is hidden, the first card stands in.
    return shown ? shown : m_widgets.cards.front();
}

void StudyCards::announceChange(const QString& what) {
    CardSlot* card = focusedCard();
    // A card whose tab strip has the keyboard speaks for itself. Otherwise the window announces
    // the text with the card's spoken name for its current face appended.
    if (card->tabBar()->hasFocus())
        card->announce(what);
    else
        announce(m_window, what + card->spokenName(card->currentIndex()));
}

void StudyCards::loadFile(const FileName& name) {
    const FileName folder = m_widgets.lists.dataFolder();
    // loaddata reports its progress back through this object's StudyWindowSteps overrides.
    const LoadOutcome outcome = loaddata(m_table, folder, name, *this);
    // Any outcome except a failure to open the data file counts as loaded, even when a later step
    // failed, so the folder is remembered and the change is announced.
    if (outcome.failedStep != LoadStep::OpenDataFile) {
        m_loadedFolder = folder;
        announceChange(loadedText(name.text()));
    }
    if (outcome.failedStep == LoadStep::OpenDataFile) {
        // The file went away or cannot be read since the list was filled: say so (where the
        // window speaks at all) and show the folder as it is now. A working copy that cannot be
        // written is not worth a message: the cards show the file all the same, and a shuffle
        // reports the missing copy itself.
        if (reportsLoadFailures)
            showFailure(m_window, loadFailureText(name.text()));
        m_widgets.lists.files->refresh();
    }
}

void StudyCards::openFile(const FileName& path) {
    const FileName name = path.lastPart();
    // The path's folder, made absolute, must equal the data folder; a path anywhere else gets the
    // load-failure message and loads nothing.
    if (!(path.folderPart().absolutePath() == m_widgets.lists.dataFolder())) {
        if (reportsLoadFailures)
            showFailure(m_window, loadFailureText(name.text()));
        return;
    }
    // loadFile is called directly only when selectName reports the name could not be selected in
    // the list.
    if (!m_widgets.lists.files->selectName(name))
        loadFile(name);
}

void StudyCards::shuffle() {
    const FileName folder = m_widgets.lists.dataFolder();
    // The last argument is true only when this window last loaded a file from this same folder; an
    // empty m_loadedFolder always gives false.
    ShuffleOutcome outcome =
        shuffleToWorkingCopy(folder, m_widgets.lists.files->selectedFile(), shuffleRandom(), *this,
                             !m_loadedFolder.isEmpty() && m_loadedFolder == folder);
    // The reload runs only after a successful shuffle, and its outcome replaces the shuffle's.
    if (outcome.ok)
        outcome = reloadShuffled(m_table, folder, outcome.result, *this, outcome.source);
    if (outcome.ok) {
        announceChange(shuffledText());
        return;
    }
    // A failure of either step ends here: a message, the signal to the main window, and the
    // file-name box reset to the file pattern.
    showFailure(m_window, shuffleFailureText());
    emit shuffleFailed();
    m_widgets.fileName->setText(noFileText());
}

void StudyCards::showPageIndicator() {
    m_widgets.indicator->setText(m_table.indicatorText());
}

void StudyCards::showFileName(const QString& name) {
    m_widgets.fileName->setText(name);
}

void StudyCards::showPage() {
    getdata();
}

void StudyCards::showFilePath(const QString& path) {
    emit filePathShown(path);
}

void StudyCards::showBuffer(const QByteArray& text) {
    m_widgets.buffer->setBytes(text);
}

QString StudyCards::bufferText() const {
    QString text = m_widgets.buffer->text();
    // Lines in the buffer come separated by CRLF; only that pair becomes "\n", and a lone "\r"
    // stays as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void StudyCards::turnAllToQuestion() {
    // A step of the load, which says what it did itself.
    setAllFaces(CardSlot::QuestionFace);
}

} // namespace zelk
