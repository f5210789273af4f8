/*
 * Makes the one-card window a parentless, frameless tool window that deletes itself on close and
 * holds the page table by reference.
 */
#include "windows/OneCardWindow.h"

namespace zelk {

OneCardWindow::OneCardWindow(PageTable& table, QWidget* opener)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_table(table) {
    Q_UNUSED(opener);
    setObjectName(QStringLiteral("zelk1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
}

} // namespace zelk
