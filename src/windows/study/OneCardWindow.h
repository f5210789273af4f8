#pragma once

#include "windows/files/DataLists.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

class BufferBox;
class CardSlot;
class PageTable;
class StudyCards;
class TextBox;

// The one-card window "zelk1": the ten cards of page 1 one at a time, large, with its own lists,
// boxes and page table. It stands in for the main window while it is open, and so stays in the
// desktop's window list.
class OneCardWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OneCardWindow)
public:
    // `opener` is the window that opens this one, which it opens centred on; it is not kept.
    OneCardWindow(PageTable& table, QWidget* opener);

    StudyCards& study() const { return *m_study; }
    // The card on show, 1 to 10.
    int cardOnShow() const { return m_cardOnShow; }
    // Card button k: card k on show, the other nine hidden, faces untouched.
    void showCard(int card);

    // The panel and the button of card k: card 6 lives in SSTab7 and its button is Command10,
    // card 7 in SSTab6 with Command9.
    static QString panelName(int card);
    static QString buttonName(int card);

signals:
    // "戻る(&X)": the main window opens afresh and this window closes.
    void returnRequested();

private:
    void buildHeader(QWidget* client);
    void buildCards(QWidget* client);
    void buildButtons(QWidget* client);
    void buildLists(QWidget* client);

    PageTable& m_table;
    StudyCards* m_study = nullptr;
    int m_cardOnShow = 1;

    std::array<TextBox*, 3> m_header{};
    std::array<CardSlot*, 10> m_cards{};
    std::array<QPushButton*, 10> m_cardButtons{};
    QPushButton* Command17 = nullptr;
    QPushButton* Command15 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* Textname = nullptr;
    BufferBox* Textlist = nullptr;
    QLabel* lblrec = nullptr;
    DataLists m_lists;
};

} // namespace zelk
