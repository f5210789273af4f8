#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

namespace zelk {

// How a label looks; whatever is left empty keeps Qt's own choice.
struct LabelLook {
    QString name = {}; // objectName
    std::optional<QFont> font = {};
    std::optional<QColor> color = {}; // the text colour
    std::optional<Qt::Alignment> alignment = {};
};

// The one way the windows make a text label: the text, its look, on its parent. The caller places it.
QLabel* makeLabel(const QString& text, const LabelLook& look, QWidget* parent = nullptr);

} // namespace zelk
