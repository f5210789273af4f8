#pragma once

#include <QWidget>

namespace zelk {

// The start-up splash "opening": product name, logo and version for a moment, then the main window.
class OpeningWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int DelayMs = 400;
    explicit OpeningWindow(QWidget* parent = nullptr);

    // The timer's one tick.
    void tick();

signals:
    void timedOut();
};

} // namespace zelk
