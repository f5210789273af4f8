#pragma once

#include <QTextBrowser>

class QAccessibleInterface;

namespace zelk {

// The help window's page: a browser whose links Tab reaches and Return follows, whose text the
// arrow keys move through line by line, and which a screen reader reads as a document.
class HelpPage final : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpPage(QWidget* parent = nullptr);

    // The page as a screen reader gets it, one character for each place in the page: table cells
    // and paragraphs end in a line break, pictures read as a space.
    static QString readableText(QString shown);
};

} // namespace zelk
