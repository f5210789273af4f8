#include "windows/files/DriveList.h"

#include "windows/files/Volumes.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QDir>

namespace zelk {

namespace {

// Qt names a combo box by its current entry on Linux, so a screen reader would say "/" and never
// the list's own name. This one is named by its accessible name ("ドライブ"), with the entry as its
// value and its drop-down list as its one child, as a screen reader expects of a combo box.
class DriveListAccessible : public QAccessibleWidget {
public:
    explicit DriveListAccessible(DriveList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = list()->view()->isVisible();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (list()->view()->isVisible())
                list()->hidePopup();
            else
                list()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    DriveList* list() const { return static_cast<DriveList*>(widget()); }
};

QAccessibleInterface* driveListAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("zelk::DriveList") && object && object->isWidgetType())
        return new DriveListAccessible(static_cast<DriveList*>(object));
    return nullptr;
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    static const bool factoryInstalled = (QAccessible::installFactory(driveListAccessible), true);
    Q_UNUSED(factoryInstalled);
    fill();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        emit folderChosen(volumes::lastFolderOn(itemData(index).toString()));
    });
}

void DriveList::fill() {
    m_filling = true;
    clear();
    for (const QString& root : volumes::roots()) {
        QString caption = root;
        if (root == QDir::homePath())
            caption = QStringLiteral("ホーム (%1)").arg(root);
        addItem(caption, root);
    }
    m_filling = false;
}

void DriveList::showVolumeOf(const QString& folder) {
    const int index = findData(volumes::rootOf(folder));
    m_filling = true;
    setCurrentIndex(index);
    m_filling = false;
}

} // namespace zelk
