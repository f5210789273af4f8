#pragma once

#include <QObject>

class QTimer;

namespace zelk {

// The one tick of the splash and the wait notices: it fires once, `delayMs` after the window
// opened, and hands over to the next window. Only the first tick counts, whether it comes from
// the clock or from fire().
class HandOverTimer : public QObject {
    Q_OBJECT
public:
    HandOverTimer(int delayMs, QObject* parent);
    void fire();

signals:
    void fired();

private:
    QTimer* m_timer;
    bool m_fired = false;
};

} // namespace zelk
