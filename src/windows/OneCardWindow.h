#pragma once

#include <QWidget>

namespace zelk {

class PageTable;

// The one-card window "zelk1": the ten cards one at a time, large.
class OneCardWindow : public QWidget {
    Q_OBJECT
public:
    OneCardWindow(PageTable& table, QWidget* opener);

signals:
    void returnRequested();

private:
    PageTable& m_table;
};

} // namespace zelk
