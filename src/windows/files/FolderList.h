#pragma once

#include "core/FileName.h"

#include <QListWidget>

namespace zelk {

// The folder list: the chain of folders from the volume's root to the current folder, then the
// current folder's subfolders. A double click or Enter on a folder opens it. Folders are kept by
// their bytes: one unpacked from a Japanese Windows archive shows its code page 932 name and opens.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    const FileName& path() const { return m_path; }
    // Shows `folder` and reports it as the new path.
    void setPath(const FileName& folder);

signals:
    void pathChanged(const FileName& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openItem(QListWidgetItem* item);
    void fill();

    FileName m_path;
};

} // namespace zelk
