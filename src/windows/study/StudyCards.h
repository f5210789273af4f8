#pragma once

#include "core/DataLoader.h"
#include "core/Shuffle.h"
#include "windows/common/MessageTexts.h"
#include "windows/files/DataLists.h"

#include <QObject>
#include <array>

class QLabel;
class QLineEdit;
class QWidget;

namespace zelk {

class BufferBox;
class CardSlot;
class PageTable;
class TextBox;

// What the two study windows share: the 23 boxes, the ten cards, the hidden buffer, the page
// indicator, the file-name box and the lists, with the operations on them (getdata, setdata,
// newdata, the placeholders, loading a file and shuffling). Each window builds the widgets at
// its own places and hands them over.
class StudyCards : public QObject, public StudyWindowSteps {
    Q_OBJECT
public:
    struct Widgets {
        std::array<TextBox*, 3> header{}; // Text1..Text3
        std::array<CardSlot*, 10> cards{};
        QLineEdit* fileName = nullptr; // Textname
        BufferBox* buffer = nullptr;   // Textlist
        QLabel* indicator = nullptr;   // lblrec
        DataLists lists;
    };

    StudyCards(PageTable& table, Widgets widgets, QWidget* window);

    // The title, subtitle and prompt boxes (Text1..Text3) at their places in `parent`: read-only,
    // centred, black on white, with a border, input limits 14, 14 and 23.
    static std::array<TextBox*, 3> makeHeaderBoxes(QWidget* parent, const std::array<QRect, 3>& places);
    // The file-name box Textname at its place: read-only, named for a screen reader, which would
    // otherwise have only its tooltip to go by.
    static QLineEdit* makeFileNameBox(QWidget* parent, const QRect& place);
    // The hidden buffer box Textlist and the hidden page indicator lblrec at their places.
    static BufferBox* makeBufferBox(QWidget* parent, const QRect& place);
    static QLabel* makePageIndicator(QWidget* parent, const QRect& place);

    // The title, subtitle and prompt boxes, 1 to 3.
    TextBox* headerBox(int number) const;
    // The one way to a card's question or answer box.
    TextBox* cardBox(int card, int face) const;
    // The box that shows field `field` of a page, in the data file's order: the three header
    // fields, the ten questions, the ten answers.
    TextBox* fieldBox(int field) const;
    const Widgets& widgets() const { return m_widgets; }
    // The text of the buffer box Textlist, with "\n"
    // between its lines as a text box shows them.
    QString bufferText() const;

    void newdata();
    void getdata();
    void setdata();
    // The opening steps shared by both windows: blank boxes, page 1 of 0 pages, "1/新規",
    // the placeholder texts.
    void open();
    // "すべて問題" and "すべて解答": every card to `face`, said to a screen reader.
    void turnAll(int face);

    void loadFile(const FileName& name);
    // A file named when the program started, taken as a click on it in the file list would be:
    // selected there and loaded, or loaded by name when the list does not show it (a name of
    // another pattern, a file gone). A file outside the data folder (its folder does not exist)
    // gets the load's message and loads nothing.
    void openFile(const FileName& path);
    void shuffle();

    // StudyWindowSteps
    void showPageIndicator() override;
    void showFileName(const QString& name) override;
    void showPage() override;
    void showFilePath(const QString& path) override;
    void showBuffer(const QByteArray& text) override;
    void turnAllToQuestion() override;

    // Whether a file that cannot be read is reported in a message box; the one-card window
    // shows no messages of its own.
    bool reportsLoadFailures = true;
    static QString loadFailureText(const QString& name) { return messageTexts::loadFailure(name); }
    static QString shuffleFailureText() { return messageTexts::shuffleFailure(); }
    static QString noFileText() { return QStringLiteral("*.DAT"); }
    // What a screen reader hears after each operation, before the focused card's new text.
    static QString loadedText(const QString& name) { return name + QStringLiteral(" を読み込みました。"); }
    static QString shuffledText() { return QStringLiteral("並べ替えました。"); }
    static QString turnedText(int face) {
        return face == 0 ? QStringLiteral("すべて問題にしました。")
                         : QStringLiteral("すべて答えにしました。");
    }
    // The card a learner is on: the one whose tab strip has the keyboard, else the first one on
    // show.
    CardSlot* focusedCard() const;

signals:
    // A file was loaded from `path`; the main window shows it in its status bar.
    void filePathShown(const QString& path);
    // A shuffle failed; the main window resets its status bar.
    void shuffleFailed();

private:
    void setAllFaces(int face);
    // Tells a screen reader what happened and what the focused card now shows.
    void announceChange(const QString& what);

    PageTable& m_table;
    Widgets m_widgets;
    QWidget* m_window;
    // The data folder this window loaded a file from last: its shuffle does not need kpri.da1.
    FileName m_loadedFolder;
};

} // namespace zelk
