#pragma once

#include "windows/widgets/TabPanel.h"

#include <QRect>

class QLabel;

namespace zelk {

class Badge;
class TextBox;

// Where the elements of a card face stand, in twips relative to the card panel.
struct CardGeometry {
    QSize panel;
    QRect textBox;
    QRect questionBadge;
    QRect answerBadge;
    QRect questionLabel;
    QRect answerLabel;
    qreal fontPoints = 11.25;
    int inputLimit = 144;

    static CardGeometry mainWindow();
    static CardGeometry oneCardWindow(int card);
};

// One card on the screen: tab 0 the question face, tab 1 the answer face, tabs along the bottom.
class CardSlot : public TabPanel {
    Q_OBJECT
public:
    enum Face { QuestionFace = 0, AnswerFace = 1 };

    CardSlot(int card, const CardGeometry& geometry, QWidget* parent = nullptr);

    int card() const { return m_card; }
    TextBox* questionBox() const { return m_question; }
    TextBox* answerBox() const { return m_answer; }
    TextBox* box(Face face) const { return face == QuestionFace ? m_question : m_answer; }

    static QString questionCaption(int card);
    static QString answerCaption();
    static QString questionLabelText(int card);
    static QString answerLabelText();
    // Card numbers as the captions write them: full-width digits.
    static QString fullWidthNumber(int number);

    // What a screen reader says of a face: the card's number, the face and the text on it.
    QString spokenName(int face) const;
    // Tells a screen reader on the card's tab strip what just happened to the card: the face on
    // show is named `what` and its spoken name until the learner turns the card or leaves it.
    // The strip is what the reader follows, and Qt gives a tab strip no description to carry it.
    void announce(const QString& what);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tab strip, the learner's only way onto the card, carries the spoken names; they follow
    // the texts and the face on show.
    void updateSpokenNames();

    TextBox* makeBox(const CardGeometry& geometry, const QColor& color, Face face);
    QLabel* makeLabel(const QString& text, const QColor& color);

    int m_card;
    QString m_announcement;
    TextBox* m_question;
    TextBox* m_answer;
    Badge* m_questionBadge;
    Badge* m_answerBadge;
};

} // namespace zelk
