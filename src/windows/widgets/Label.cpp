/*
 * Builds a QLabel and applies only the parts of the look that are set; the text colour goes into
 * the label's palette as its WindowText role.
 */
#include "windows/widgets/Label.h"

#include <QLabel>
#include <QPalette>

namespace zelk {

QLabel* makeLabel(const QString& text, const LabelLook& look, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    if (!look.name.isEmpty())
        label->setObjectName(look.name);
    if (look.font)
        label->setFont(*look.font);
    if (look.color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *look.color);
        label->setPalette(palette);
    }
    if (look.alignment)
        label->setAlignment(*look.alignment);
    return label;
}

} // namespace zelk
