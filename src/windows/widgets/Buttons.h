#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace zelk {

// The windows' push buttons and picture buttons (a picture above the caption). "&" in a caption
// marks the Alt accelerator. A valid geometry places the button in its parent.
QPushButton* makePushButton(const QString& name, const QString& caption, const QString& tip,
                            QWidget* parent = nullptr, const QRect& geometry = QRect());
QToolButton* makePictureButton(const QString& name, const QString& caption, const QString& tip,
                               const QString& picture, QWidget* parent = nullptr,
                               const QRect& geometry = QRect());

} // namespace zelk
