#pragma once

#include <QTextEdit>

namespace zelk {

// A text box: plain text, read-only or editable, with border, alignment, colours, font and word
// wrap. The input limit bounds only what a user types; text the program puts there stays whole.
class TextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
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
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool roomFor(int characters) const;

    int m_inputLimit = 0; // 0: no limit
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace zelk
