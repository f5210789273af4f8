/*
 * Wraps QTextEdit so that setText can keep a long read-only text whole in m_text while only its
 * first ShownLength code units are laid out, and text() hands back that copy. The textChanged
 * handler drops the copy after any change that setText did not make; setText marks its own changes
 * with m_settingText. Typed and pasted text is checked against the input limit, and a read-only
 * box paints a focus frame over its viewport while it has the keyboard.
 */
#include "windows/widgets/TextBox.h"

#include "windows/widgets/FocusMark.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextBlock>

namespace zelk {

TextBox::TextBox(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->setDocumentMargin(2);
    // Any other change of the document (clear(), typing) makes it the whole text again.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_settingText)
            return;
        m_shortened = false;
        m_text.clear();
    });
}

void TextBox::setText(const QString& text) {
    m_shortened = isReadOnly() && text.size() > ShownLength;
    m_text = m_shortened ? text : QString();
    // The flag stays set until setText returns, so the textChanged that setPlainText sends leaves
    // m_text and m_shortened as they were just set.
    const QScopedValueRollback setting(m_settingText, true);
    if (m_shortened) {
        // A character of two code units is not cut in two.
        const bool pairCut = text.at(ShownLength - 1).isHighSurrogate();
        setPlainText(text.first(pairCut ? ShownLength - 1 : ShownLength));
    } else {
        setPlainText(text);
    }
    if (m_alignment != Qt::AlignLeft) {
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(m_alignment);
        document()->setDefaultTextOption(option);
    }
}

void TextBox::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

void TextBox::setBorder(bool border) {
    setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
}

void TextBox::setColors(const QColor& text, const QColor& background) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
}

void TextBox::hideScrollBars() {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool TextBox::roomFor(int characters) const {
    if (m_inputLimit <= 0)
        return true;
    // New text replaces the selection, so the selected length is freed first. With limit 10, a
    // text of 8, 2 units selected and 3 typed, the result is 9, which fits.
    const int selected = static_cast<int>(textCursor().selectedText().size());
    return text().size() - selected + characters <= m_inputLimit;
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // Only keys that produce printable text are checked, so Backspace, Delete and the arrow keys
    // still work in a full box; a key that would overflow it is accepted and dropped.
    if (!isReadOnly() && !event->text().isEmpty() && event->text().at(0).isPrint() &&
        !roomFor(static_cast<int>(event->text().size()))) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (source->hasText() && !roomFor(static_cast<int>(source->text().size())))
        return;
    QTextEdit::insertFromMimeData(source);
}

void TextBox::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (!isReadOnly() || !hasFocus())
        return;
    QPainter painter(viewport());
    drawFocusMark(painter, viewport()->rect(), palette());
}

// The mark is painted on the viewport, so the viewport itself must be repainted for the frame to
// appear or vanish.
void TextBox::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    viewport()->update();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    viewport()->update();
}

} // namespace zelk
