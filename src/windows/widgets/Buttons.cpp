#include "windows/widgets/Buttons.h"

#include <QEvent>
#include <QIcon>
#include <QPushButton>
#include <QShortcutEvent>
#include <QToolButton>

namespace zelk {

namespace {

// Alt and the caption's letter click the button at once. Qt's own buttons show themselves
// pressed for 100 ms first and click after that, and every window that a button opens would wait
// for it. A letter that two buttons share still moves the focus between them.
template <typename Button> class AtOnceButton : public Button {
public:
    using Button::Button;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            this->click();
            return true;
        }
        return Button::event(event);
    }
};

template <typename Button>
Button* named(Button* button, const QString& name, const QString& tip, const QRect& geometry) {
    button->setObjectName(name);
    button->setToolTip(tip);
    if (geometry.isValid())
        button->setGeometry(geometry);
    return button;
}
} // namespace

QPushButton* makePushButton(const QString& name, const QString& caption, const QString& tip, QWidget* parent,
                            const QRect& geometry) {
    return named(new AtOnceButton<QPushButton>(caption, parent), name, tip, geometry);
}

QToolButton* makePictureButton(const QString& name, const QString& caption, const QString& tip,
                               const QString& picture, QWidget* parent, const QRect& geometry) {
    auto* button = named(new AtOnceButton<QToolButton>(parent), name, tip, geometry);
    button->setText(caption);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

} // namespace zelk
