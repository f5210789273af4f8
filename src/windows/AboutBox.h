#pragma once

#include <QDialog>

namespace zelk {

// The about box "copy": product name, logo and version.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* owner);
};

} // namespace zelk
