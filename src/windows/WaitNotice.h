#pragma once

#include <QWidget>

namespace zelk {

// The wait notices "matsu" (before a fresh main window) and "matsu1" (before a fresh editor):
// "しばらくお待ち下さい..." for a moment.
class WaitNotice : public QWidget {
    Q_OBJECT
public:
    enum class Kind { MainWindow, Editor };
    static constexpr int DelayMs = 200;

    explicit WaitNotice(Kind kind, QWidget* owner = nullptr);
    Kind kind() const { return m_kind; }

    // The timer's one tick.
    void tick();

signals:
    void timedOut();

private:
    Kind m_kind;
};

} // namespace zelk
