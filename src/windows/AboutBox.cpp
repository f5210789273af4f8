/*
 * Sets up the about dialog as a named, window-modal box that deletes itself when closed.
 */
#include "windows/AboutBox.h"

namespace zelk {

AboutBox::AboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("copy"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    setWindowModality(Qt::WindowModal);
}

} // namespace zelk
