#pragma once

#include <QListWidget>

namespace zelk {

// The folder list: the chain of folders from the volume's root to the current folder, then the
// current folder's subfolders. A double click or Enter on a folder opens it.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // Shows `folder` and reports it as the new path.
    void setPath(const QString& folder);

signals:
    void pathChanged(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openItem(QListWidgetItem* item);
    void fill();

    QString m_path;
};

} // namespace zelk
