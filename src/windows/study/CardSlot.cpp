/*
 * Builds one study card as a two-tab panel, the question face on tab 0 and the answer face on tab
 * 1. Each face gets a read-only text box, a coloured badge and a small caption label, placed from
 * a CardGeometry whose rectangles are in twips and are turned into pixels when placed. The two
 * geometry factories fix the layouts for the main window's small cards and the one-card window's
 * large card. The tab strip carries the spoken names: updateSpokenNames rebuilds them when a text
 * changes or the card turns, announce puts a message ahead of the face on show, and the strip's
 * event filter clears that message when focus leaves and moves the focus mark onto the badges.
 */
#include "windows/study/CardSlot.h"

#include "windows/common/Fonts.h"
#include "windows/study/CardNames.h"
#include "windows/widgets/Badge.h"
#include "windows/widgets/Label.h"
#include "windows/widgets/TextBox.h"
#include "windows/widgets/Twips.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace zelk {

namespace {
const QColor QuestionText(0, 0, 255);
const QColor AnswerText(255, 0, 0);
const QColor QuestionFill(192, 255, 192);
const QColor QuestionOutline(0, 192, 0);
const QColor AnswerFill(255, 255, 192);
const QColor AnswerOutline(128, 128, 255);
// The tab strip's size handed to TabPanel, in twips, turned into pixels by twips().
constexpr int TabStripTwips = 270;

// CardGeometry keeps every rectangle in twips; this converts position and size together, so the
// main window's text box (240, 120, 3615, 725) becomes its pixel rectangle in one call.
QRect toPixels(const QRect& r) {
    return twipsRect(r.x(), r.y(), r.width(), r.height());
}
} // namespace

// The small cards of the main window: both badges sit below the text box, and the answer badge
// starts at 1440, so it overlaps the question badge (0 to 1695) by 255 twips.
CardGeometry CardGeometry::mainWindow() {
    CardGeometry g;
    g.panel = QSize(3975, 1215);
    g.textBox = QRect(240, 120, 3615, 725);
    g.questionBadge = QRect(0, 840, 1695, 375);
    g.answerBadge = QRect(1440, 840, 1695, 375);
    g.questionLabel = QRect(240, 960, 1215, 255);
    g.answerLabel = QRect(1680, 960, 1215, 255);
    g.fontPoints = 11.25;
    g.inputLimit = 144;
    return g;
}

// The same arrangement on one large panel: the badges and labels move to its bottom edge (2040 +
// 375 = 2415, the panel's height) and the text is set larger.
CardGeometry CardGeometry::oneCardWindow(int card) {
    CardGeometry g;
    g.panel = QSize(6495, 2415);
    g.textBox = QRect(360, 480, 5775, 1200);
    g.questionBadge = QRect(0, 2040, 1695, 375);
    g.answerBadge = QRect(1440, 2040, 1695, 375);
    g.questionLabel = QRect(240, 2160, 1215, 255);
    g.answerLabel = QRect(1680, 2160, 1215, 255);
    g.fontPoints = 18;
    // Only card 10 keeps the 144-character limit; cards 1 to 9 take 72 in this window.
    g.inputLimit = card == 10 ? 144 : 72;
    return g;
}

// Each ASCII digit is shifted by the distance from '0' to the full-width zero, so 10 becomes "１０";
// only the digits of a non-negative number map onto full-width digits.
QString CardSlot::fullWidthNumber(int number) {
    QString digits = QString::number(number);
    for (QChar& c : digits)
        c = QChar(c.unicode() - u'0' + u'０');
    return digits;
}

// Card 10's second digit takes the place of the full-width space that one-digit numbers get, so
// card 3 and card 10 give captions of the same length in characters.
QString CardSlot::questionCaption(int card) {
    const QString space = card == 10 ? QString() : QStringLiteral("　");
    return QStringLiteral("　　　問題") + space + fullWidthNumber(card) + QStringLiteral("　　　");
}

QString CardSlot::answerCaption() {
    return QStringLiteral("　　　　答え　　　　");
}

QString CardSlot::questionLabelText(int card) {
    return QStringLiteral("問題　") + fullWidthNumber(card);
}

QString CardSlot::answerLabelText() {
    return QStringLiteral("答え");
}

CardSlot::CardSlot(int card, const CardGeometry& geometry, QWidget* parent)
    : TabPanel(QTabBar::RoundedSouth, twips(TabStripTwips), parent), m_card(card) {
    resize(twipsSize(geometry.panel.width(), geometry.panel.height()));
    // Each header is as wide as a badge, so that the badge of the face on show covers its own
    // header and the other header's caption stays in view.
    setTabWidth(twips(geometry.questionBadge.width()));
    addTab(questionCaption(card));
    addTab(answerCaption());

    // makeBox names each box from m_card, which the initialiser list has already set.
    m_question = makeBox(geometry, QuestionText, QuestionFace);
    m_answer = makeBox(geometry, AnswerText, AnswerFace);
    place(QuestionFace, m_question, toPixels(geometry.textBox));
    place(AnswerFace, m_answer, toPixels(geometry.textBox));
    m_questionBadge = new Badge(QuestionFill, QuestionOutline);
    m_answerBadge = new Badge(AnswerFill, AnswerOutline);
    place(QuestionFace, m_questionBadge, toPixels(geometry.questionBadge));
    place(AnswerFace, m_answerBadge, toPixels(geometry.answerBadge));
    place(QuestionFace, makeLabel(questionLabelText(card), QuestionOutline),
          toPixels(geometry.questionLabel));
    place(AnswerFace, makeLabel(answerLabelText(), AnswerOutline), toPixels(geometry.answerLabel));

    // The answer box's name ends with the card's number as the question's does, so spokenName
    // identifies the card on either face.
    m_question->setAccessibleName(questionLabelText(card));
    m_answer->setAccessibleName(answerLabelText() + QStringLiteral("　") + fullWidthNumber(card));
    // A new text or a turn makes an earlier announcement stale.
    const auto renew = [this] {
        m_announcement.clear();
        updateSpokenNames();
    };
    connect(m_question, &QTextEdit::textChanged, this, renew);
    connect(m_answer, &QTextEdit::textChanged, this, renew);
    // Turning the card changes which face carries the announcement, so the names are rebuilt.
    connect(this, &TabPanel::currentChanged, this, renew);
    // The names are set once here, since no signal has fired yet.
    updateSpokenNames();
    // The badge of the face on show covers the strip's own focus frame: it draws one instead.
    tabBar()->installEventFilter(this);
}

// Any face other than QuestionFace reads the answer box; the result is the box's accessible name,
// a full-width colon, then its text with line breaks turned into spaces.
QString CardSlot::spokenName(int face) const {
    const TextBox* box = face == QuestionFace ? m_question : m_answer;
    // What the face shows, its lines read as one.
    QString shown = box->toPlainText();
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return box->accessibleName() + QStringLiteral("：") + shown;
}

void CardSlot::announce(const QString& what) {
    m_announcement = what;
    updateSpokenNames();
}

// Only the face on show carries m_announcement; the other tab's name is the bare spoken name.
void CardSlot::updateSpokenNames() {
    QTabBar* bar = tabBar();
    for (int face : {QuestionFace, AnswerFace}) {
        const QString name = (face == currentIndex() ? m_announcement : QString()) + spokenName(face);
        // Faces beyond the strip's tab count are skipped, and a name that has not changed is
        // neither set again nor announced, so repeated calls raise no NameChanged events.
        if (face >= bar->count() || bar->accessibleTabName(face) == name)
            continue;
        bar->setAccessibleTabName(face, name);
        // The tab a turn put the keyboard on is what a screen reader follows: it hears of its new
        // name too, not only of the strip's.
        QAccessibleEvent changed(bar, QAccessible::NameChanged);
        changed.setChild(face);
        QAccessible::updateAccessibility(&changed);
    }
    // The strip's own name always repeats the announcement and the current face.
    bar->setAccessibleName(m_announcement + spokenName(currentIndex()));
}

// Focus entering or leaving the strip sets the mark on both badges, so the mark stays right
// whichever face is turned into view while the strip holds focus.
bool CardSlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabBar() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        m_questionBadge->setFocusMark(focused);
        m_answerBadge->setFocusMark(focused);
        // Heard once: back on the card later, the learner hears the card alone.
        if (!focused && !m_announcement.isEmpty()) {
            m_announcement.clear();
            updateSpokenNames();
        }
    }
    // The event always goes on to TabPanel, so the strip itself still receives its focus events.
    return TabPanel::eventFilter(watched, event);
}

// The box takes focus only by click, so Tab never lands in it; its fill is the application's
// button colour. Its name comes from cardBoxName: card 3's answer face is Text9 (2 × 3 + 2 + 1).
TextBox* CardSlot::makeBox(const CardGeometry& geometry, const QColor& color, Face face) {
    auto* box = new TextBox;
    box->setObjectName(cardBoxName(m_card, face));
    box->setReadOnly(true);
    box->setBorder(false);
    box->hideScrollBars();
    box->setFont(gothicFont(geometry.fontPoints));
    box->setColors(color, QApplication::palette().color(QPalette::Button));
    box->setInputLimit(geometry.inputLimit);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

QLabel* CardSlot::makeLabel(const QString& text, const QColor& color) {
    QLabel* label = zelk::makeLabel(text, {.color = color, .alignment = Qt::AlignCenter});
    // Clicks pass through the label to the widget beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace zelk
