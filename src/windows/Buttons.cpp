/*
 * Factory functions that create either a push button or a tool button with its icon above the text
 * under a parent widget. Both go through one shared helper, which sets the object name and tool
 * tip and, when one is given, the geometry.
 */
#include "windows/Buttons.h"

#include <QIcon>
#include <QPushButton>
#include <QToolButton>

namespace zelk {

namespace {
template <typename Button>
Button* named(Button* button, const QString& name, const QString& tip, const QRect& geometry) {
    button->setObjectName(name);
    button->setToolTip(tip);
    // An invalid rectangle, such as a default-constructed QRect, leaves the size and position to
    // the layout or to the widget's defaults.
    if (geometry.isValid())
        button->setGeometry(geometry);
    return button;
}
} // namespace

QPushButton* makePushButton(const QString& name, const QString& caption, const QString& tip, QWidget* parent,
                            const QRect& geometry) {
    return named(new QPushButton(caption, parent), name, tip, geometry);
}

QToolButton* makePictureButton(const QString& name, const QString& caption, const QString& tip,
                               const QString& picture, QWidget* parent, const QRect& geometry) {
    auto* button = named(new QToolButton(parent), name, tip, geometry);
    button->setText(caption);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

} // namespace zelk
