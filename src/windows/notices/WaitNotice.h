#pragma once

#include <QWidget>

namespace zelk {

class HandOverTimer;

// Which window a wait notice stands before; declared on its own so the switcher can name it.
enum class WaitNoticeKind { MainWindow, Editor };

// The wait notices "matsu" (before a fresh main window) and "matsu1" (before a fresh editor):
// "しばらくお待ち下さい..." for a moment, centred on the owner or, without one, on the screen.
class WaitNotice final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaitNotice)
public:
    using Kind = WaitNoticeKind;
    static constexpr int DelayMs = 200;

    explicit WaitNotice(Kind kind, QWidget* owner = nullptr);
    Kind kind() const { return m_kind; }

    // The timer's one tick. Only the first counts: it stops the timer and reports the time-out.
    void tick();

    static QString noticeText() { return QStringLiteral("しばらくお待ち下さい..."); }

signals:
    void timedOut();

private:
    Kind m_kind;
    HandOverTimer* m_timer;
};

} // namespace zelk
