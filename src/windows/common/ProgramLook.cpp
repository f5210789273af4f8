#include "windows/common/ProgramLook.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>

namespace zelk {

namespace {

// Every colour given for every group, so that nothing of the desktop's palette shows through
// where the platform theme's palette is merged under the application's.
QPalette fullyResolved(const QPalette& palette) {
    QPalette resolved;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto colorGroup = static_cast<QPalette::ColorGroup>(group);
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colorRole = static_cast<QPalette::ColorRole>(role);
            resolved.setBrush(colorGroup, colorRole, palette.brush(colorGroup, colorRole));
        }
    }
    return resolved;
}

void applyLook() {
    // The application's palette replaces the class palettes a platform theme sets (menus, item
    // views, line edits, ...); tooltips keep a palette of their own and get the same.
    QApplication::setPalette(programPalette());
    QToolTip::setPalette(programPalette());
}

// A desktop that changes its theme while the program runs hands Qt its new colours again
// (tooltips first of all): the program's own are put back once the change has gone through.
class ThemeChangeWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ThemeChange && !m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, [this] {
                m_queued = false;
                applyLook();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_queued = false;
};

} // namespace

QPalette programPalette() {
    // Fusion's light colours, written out: the style's own standard palette turns dark when the
    // desktop says it prefers dark.
    static const QPalette palette = [] {
        const QColor background(239, 239, 239);
        const QColor dark = background.darker(150);
        const QColor mid = background.darker(130);
        const QColor shadow = dark.darker(135);
        const QColor highlight(48, 140, 198);
        const QColor disabledText(190, 190, 190);
        QColor placeholder(Qt::black);
        placeholder.setAlpha(128);

        QPalette light(Qt::black, background, background.lighter(150), dark, mid, Qt::black, Qt::white);
        light.setBrush(QPalette::Midlight, mid.lighter(110));
        light.setBrush(QPalette::Button, background);
        light.setBrush(QPalette::Shadow, shadow);
        light.setBrush(QPalette::HighlightedText, Qt::white);
        light.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
        light.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
        light.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
        light.setBrush(QPalette::Disabled, QPalette::Base, background);
        light.setBrush(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
        light.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
        light.setBrush(QPalette::Active, QPalette::Highlight, highlight);
        light.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
        light.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
        light.setBrush(QPalette::PlaceholderText, placeholder);
        return fullyResolved(light);
    }();
    return palette;
}

void installProgramLook() {
    // The style first: setting a style polishes the palette that is in place then.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    applyLook();
    // One watch for the application's life; it goes with the application.
    static QPointer<ThemeChangeWatch> watch;
    if (!watch) {
        watch = new ThemeChangeWatch(qApp);
        qApp->installEventFilter(watch);
    }
}

} // namespace zelk
