/*
 * Sets up the editor as a self-deleting dialog, modal to its owner's window.
 */
#include "windows/EditorWindow.h"

namespace zelk {

EditorWindow::EditorWindow(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("hensyuu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    setWindowModality(Qt::WindowModal);
}

} // namespace zelk
