#pragma once

#include <QDialog>

namespace zelk {

// The data editor "hensyuu": a data file as raw text, saved under a typed name or deleted.
class EditorWindow : public QDialog {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* owner);

signals:
    // "戻る(&X)" or Esc: back to a fresh main window.
    void returnRequested();
    // A confirmed save or delete that succeeded: a fresh editor follows.
    void reopenRequested();
};

} // namespace zelk
