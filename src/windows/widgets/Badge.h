#pragma once

#include <QColor>
#include <QWidget>

namespace zelk {

// A filled rounded rectangle with an outline: the tag a card face carries under its label.
// Clicks pass through it to whatever lies beneath (the tab strip).
class Badge : public QWidget {
    Q_OBJECT
public:
    Badge(const QColor& fill, const QColor& outline, QWidget* parent = nullptr);

    // A dotted frame inside the outline while the keyboard is on the tab strip the badge covers.
    void setFocusMark(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_outline;
    bool m_focusMark = false;
};

} // namespace zelk
