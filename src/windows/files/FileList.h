#pragma once

#include "core/FileName.h"

#include <QListWidget>

namespace zelk {

// The data files of a folder: names matching "*.dat;*.txt" (any case), sorted by name, read
// afresh whenever a folder is set. A click on a name, or a keyboard move of the selection,
// reports the name. Each row keeps the name's bytes, which need not be UTF-8.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    // Whether a file name matches "*.dat;*.txt", in any case.
    static bool isDataFileName(const QString& name);
    const FileName& folder() const { return m_folder; }
    void setFolder(const FileName& folder);
    // The selected file, or the empty name when none is selected.
    FileName selectedFile() const;
    // The selected file's name as the list shows it.
    QString selectedName() const { return selectedFile().text(); }
    void refresh();
    // Selects `name` as a click would, reporting it; false when the list does not show it.
    bool selectName(const FileName& name);

signals:
    void fileClicked(const FileName& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FileName m_folder;
    // The listed names in the order of the rows, each with its bytes.
    QList<FileName> m_names;
    bool m_mouseDown = false;
    bool m_reportedInPress = false; // the press changed the selection and reported it already
    bool m_filling = false;
};

} // namespace zelk
