#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelk {

class DrawnShapes;

// The about box "copy": product name, logo and version. It opens window-modal over the main
// window without an event loop of its own; "OK", Esc and the close box all close it alike.
class AboutBox final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutBox)
public:
    explicit AboutBox(QWidget* owner);

public slots:
    // QDialog rejects on Esc and on the close box; here both press "OK".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;
    DrawnShapes* client = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr;
};

} // namespace zelk
