#include "windows/common/Announcement.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace zelk {

namespace {

// Lives on the control that carries an announcement and gives it back its own description when
// the keyboard leaves it.
class DescriptionKeeper : public QObject {
public:
    explicit DescriptionKeeper(QWidget* control)
        : QObject(control), m_control(control), m_own(control->accessibleDescription()) {
        setObjectName(QStringLiteral("zelkDescriptionKeeper"));
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_control && event->type() == QEvent::FocusOut) {
            m_control->removeEventFilter(this);
            setObjectName(QString());
            m_control->setAccessibleDescription(m_own);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_control;
    QString m_own;
};

} // namespace

void announce(QWidget* window, const QString& message) {
    QWidget* control = window ? window->window()->focusWidget() : nullptr;
    if (!control)
        return;
    // A second announcement before the keyboard moves keeps the description the control had first.
    if (!control->findChild<QObject*>(QStringLiteral("zelkDescriptionKeeper"), Qt::FindDirectChildrenOnly))
        new DescriptionKeeper(control);
    control->setAccessibleDescription(message);
}

} // namespace zelk
