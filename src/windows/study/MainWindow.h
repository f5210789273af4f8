#pragma once

#include "print/SheetTexts.h"
#include "windows/files/DataLists.h"
#include "windows/study/SheetPrinting.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolBar;
class QToolButton;
class QGroupBox;

namespace zelk {

class BufferBox;
class CardSlot;
class PageTable;
class StudyCards;
class TabPanel;
class TextBox;

// The main window "zelkmain": ten cards of the loaded page, the lists to pick a data file, the
// side panel, menus, toolbar and status bar that start everything else.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    MainWindow(PageTable& table, QWidget* parent = nullptr);

    StudyCards& study() const { return *m_study; }
    QString helpFileName() const { return m_helpFileName; }

    // The toolbar reports its clicks by index; indexes without a button do nothing.
    void toolbarButtonClicked(int index);
    void shuffle();
    void print();
    // The twenty texts the cards show now, as the print takes them (Text4..Text23).
    SheetTexts cardTexts() const;
    // How print() shows its dialog; empty (the default) runs the real print dialog.
    void setPrintDialogStep(PrintDialogStep step) { m_printSteps.dialog = std::move(step); }
    // The print's other steps and time limits, for tests.
    PrintSteps& printSteps() { return m_printSteps; }
    // Whether a print started by print() is still on its way (asking the server, in its dialog
    // or handing the job over).
    bool printing() const { return !m_print.isNull(); }
    void confirmExit();

    static QString exitQuestion() { return QStringLiteral("終了しますか？\r"); }

signals:
    void oneCardRequested();
    void editorRequested();
    void helpRequested();
    void aboutRequested();
    void exitConfirmed();
    void closed();
    // A print started by print() has ended; printed is true when a sheet went out.
    void printFinished(bool printed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolbar(QWidget* client);
    void buildCards(QWidget* client);
    void buildRightColumn(QWidget* client);
    void buildSidePanel(QWidget* client);
    void buildStatusBar();
    void updateClock();
    // Panel 2: the default printer's name; known is false while the print server has not yet
    // said whether there is one.
    void showDefaultPrinter(const QString& name, bool known);

    PageTable& m_table;
    StudyCards* m_study = nullptr;
    QString m_helpFileName;
    bool m_placed = false;
    PrintSteps m_printSteps;
    QPointer<SheetPrint> m_print;

    QToolBar* Toolbar1 = nullptr;
    QPushButton* Command5 = nullptr;
    std::array<TextBox*, 3> m_header{};
    std::array<CardSlot*, 10> m_cards{};
    QLineEdit* Textname = nullptr;
    BufferBox* Textlist = nullptr;
    QLabel* lblrec = nullptr;
    TabPanel* SSTab11 = nullptr;
    QToolButton* Command17 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QToolButton* Command3 = nullptr;
    QToolButton* Command4 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLineEdit* Text24 = nullptr;
    QLineEdit* Text25 = nullptr;
    std::array<QLabel*, 4> m_panels{};
    DataLists m_lists;
};

} // namespace zelk
