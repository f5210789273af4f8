#pragma once

#include <QWidget>

namespace zelk {

class HandOverTimer;

// The start-up splash "opening": product name, logo and version for a moment, then the main window.
class OpeningWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpeningWindow)
public:
    static constexpr int DelayMs = 400;
    explicit OpeningWindow(QWidget* parent = nullptr);

    // The timer's one tick. Only the first counts: it stops the timer and reports the time-out.
    void tick();

signals:
    void timedOut();

private:
    HandOverTimer* m_timer;
};

} // namespace zelk
