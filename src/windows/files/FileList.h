#pragma once

#include "core/FileName.h"

#include <QListView>

namespace zelk {

// The data files of a folder: names matching "*.dat;*.txt" (any case), sorted by name, read
// afresh whenever a folder is set. A click on a name, or a keyboard move of the selection,
// reports the name. Each row keeps the name's bytes, which need not be UTF-8.
class FileList : public QListView {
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

    // The rows, one per listed name, as a window or a test reaches them.
    int count() const;
    // The name in `row`, or the empty name past the end.
    FileName nameAt(int row) const;
    // The row that shows `shownName` exactly, or -1.
    int rowOf(const QString& shownName) const;
    // Makes `row` the current and only selected row, as a keyboard move would.
    void setCurrentRow(int row);
    void scrollToRow(int row);
    // Where `row` is drawn, in the coordinates of the viewport.
    QRect rowRect(int row) const;

signals:
    void fileClicked(const FileName& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Names;

    FileName m_folder;
    // The listed names in the order of the rows, each with its bytes; the view asks it for the
    // rows it draws, so 100,000 names cost no widget item each.
    Names* m_names;
    bool m_mouseDown = false;
    bool m_reportedInPress = false; // the press changed the selection and reported it already
};

} // namespace zelk
