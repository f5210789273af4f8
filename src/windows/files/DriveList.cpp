#include "windows/files/DriveList.h"

#include "windows/files/Volumes.h"

#include <QDir>

namespace zelk {

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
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
