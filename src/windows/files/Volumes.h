#pragma once

#include "core/FileName.h"

#include <QStringList>

namespace zelk {

// The volumes a learner can pick data from, and the folder last shown on each. The memory lasts
// for the process and is shared by every window's lists.
namespace volumes {

// "/", the home folder and the mounted file systems that are ready, without the system's pseudo
// mounts.
QStringList roots();
// The root of the volume that holds `folder`: the longest root it lies under.
QString rootOf(const QString& folder);

void rememberFolder(const FileName& folder);
// The folder last shown on the volume at `root` that still exists, or the root itself.
FileName lastFolderOn(const QString& root);

} // namespace volumes

} // namespace zelk
