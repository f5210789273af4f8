/*
 * Builds the page indicator's texts from the table's current page and page count.
 */
#include "core/PageTable.h"

namespace zelk {

QString PageTable::indicatorText() const {
    return QString::number(m_currentPage) + QLatin1Char('/') + QString::number(m_pageCount);
}

QString PageTable::newIndicatorText() {
    return QStringLiteral("1/新規");
}

} // namespace zelk
