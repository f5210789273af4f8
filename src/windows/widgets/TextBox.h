#pragma once

#include <QTextEdit>

namespace zelk {

// A text box: plain text, read-only or editable, with border, alignment, colours, font and word
// wrap. The input limit bounds only what a user types; text the program puts there stays whole.
//
// A read-only box lays out only the beginning of a long text, ShownLength characters, though it
// keeps and gives back the whole text. The boxes show a few lines, and the wrapped layout of a
// long text costs far more than the box could ever show: one word without a break of 1 MB takes
// minutes, since the line breaker looks for a word end through the rest of the word on every line.
class TextBox : public QTextEdit {
    Q_OBJECT
public:
    // Many times what the largest box shows (three lines of some eighty narrow characters), and
    // cheap to wrap even as one word.
    static constexpr qsizetype ShownLength = 1024;

    explicit TextBox(QWidget* parent = nullptr);

    // The whole text, also where the box shows only its beginning.
    QString text() const { return m_shortened ? m_text : toPlainText(); }
    void setText(const QString& text);

    void setAlignment(Qt::Alignment alignment);
    void setBorder(bool border);
    void setColors(const QColor& text, const QColor& background);
    void setInputLimit(int characters) { m_inputLimit = characters; }
    int inputLimit() const { return m_inputLimit; }
    // No scroll bars: the box shows what fits, as a card face does.
    void hideScrollBars();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A read-only box shows no text cursor; while it has the keyboard it draws a dotted frame
    // inside its edge instead.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool roomFor(int characters) const;

    QString m_text; // the whole text while the box shows its beginning
    bool m_shortened = false;
    bool m_settingText = false;
    int m_inputLimit = 0; // 0: no limit
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace zelk
