/*
 * Chains each stop to the next; fewer than two stops set nothing.
 */
#include "windows/common/TabStops.h"

#include <QWidget>

namespace zelk {

void chainTabStops(const QList<QWidget*>& stops) {
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace zelk
