#pragma once

#include "core/FileName.h"

#include <QComboBox>

namespace zelk {

// The volumes a learner can pick data from. Choosing one reports the folder to show: the folder
// last shown on that volume in this process, or its root.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // Selects the volume that holds `folder` without reporting a change.
    void showVolumeOf(const QString& folder);

signals:
    void folderChosen(const FileName& folder);

private:
    void fill();
    bool m_filling = false;
};

} // namespace zelk
