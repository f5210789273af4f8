#include "windows/help/HelpPage.h"

#include <QAccessibleWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace zelk {

namespace {

// Qt hands a screen reader a text box's raw document text, in which table cells are bounded by
// U+FDD0/U+FDD1 and pictures stand as U+FFFC, and calls a read-only one a label. The page here is a
// document whose text reads as the learner sees it; each offset is a cursor position in the page,
// so the caret events the browser sends line up with it.
class HelpPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HelpPageAccessible(HelpPage* page) : QAccessibleWidget(page, QAccessible::Document) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // Selection.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QTextCursor cursor = page()->textCursor();
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return page()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        QTextCursor cursor = page()->textCursor();
        cursor.clearSelection();
        page()->setTextCursor(cursor);
    }
    void setSelection(int, int start, int end) override {
        QTextCursor cursor = page()->textCursor();
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        page()->setTextCursor(cursor);
    }

    // The caret.
    int cursorPosition() const override { return page()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = page()->textCursor();
        cursor.setPosition(clamped(position));
        page()->setTextCursor(cursor);
    }

    // The text; lines, words and the rest are cut from it by Qt's own rules.
    QString text(int start, int end) const override {
        QTextCursor cursor(page()->document());
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        return HelpPage::readableText(cursor.selectedText());
    }
    int characterCount() const override { return page()->document()->characterCount() - 1; }

    // Geometry, in screen coordinates.
    QRect characterRect(int offset) const override {
        QTextCursor cursor(page()->document());
        cursor.setPosition(clamped(offset));
        QRect rect = page()->cursorRect(cursor);
        rect.setWidth(std::max(rect.width(), page()->fontMetrics().averageCharWidth()));
        return QRect(page()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inside = page()->viewport()->mapFromGlobal(point);
        if (!page()->viewport()->rect().contains(inside))
            return -1;
        return page()->cursorForPosition(inside).position();
    }
    void scrollToSubstring(int start, int end) override {
        setSelection(0, start, end);
        page()->ensureCursorVisible();
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = offset;
        *end = offset + 1;
        return QString();
    }

private:
    HelpPage* page() const { return static_cast<HelpPage*>(widget()); }
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface* helpPageAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("zelk::HelpPage") && object && object->isWidgetType())
        return new HelpPageAccessible(static_cast<HelpPage*>(object));
    return nullptr;
}

} // namespace

HelpPage::HelpPage(QWidget* parent) : QTextBrowser(parent) {
    static const bool factoryInstalled = (QAccessible::installFactory(helpPageAccessible), true);
    Q_UNUSED(factoryInstalled);
    // A caret the arrow keys move, so that a screen reader follows the page line by line; links
    // stay reachable with Tab and Return.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
}

QString HelpPage::readableText(QString shown) {
    for (QChar& c : shown) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // a table cell or frame begins
        case 0xfdd1: // one ends
            c = QLatin1Char('\n');
            break;
        case QChar::ObjectReplacementCharacter: // a picture
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return shown;
}

} // namespace zelk
