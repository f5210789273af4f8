#pragma once

#include <QTabBar>
#include <QWidget>
#include <vector>

namespace zelk {

// A panel with two or three tabs along its top or bottom edge. The elements of a tab are placed
// relative to the panel itself and may lie over the tab strip; the panel shows those of the
// active tab. A click on a tab header switches the tab and runs no code of the windows.
class TabPanel : public QWidget {
    Q_OBJECT
public:
    TabPanel(QTabBar::Shape shape, int tabStripHeight, QWidget* parent = nullptr);

    // Headers of this width in pixels, side by side from the strip's start; by default the
    // headers share the strip evenly.
    void setTabWidth(int width);
    int addTab(const QString& caption);
    // Puts `element` on tab `index` at `geometry` (panel coordinates).
    void place(int index, QWidget* element, const QRect& geometry);

    int currentIndex() const { return m_bar->currentIndex(); }
    void setCurrentIndex(int index) { m_bar->setCurrentIndex(index); }
    QTabBar* tabBar() const { return m_bar; }

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A raised edge round the tab pages.
    void paintEvent(QPaintEvent* event) override;

private:
    void showTab(int index);

    QTabBar* m_bar;
    QTabBar::Shape m_shape;
    int m_stripHeight;
    std::vector<std::vector<QWidget*>> m_elements;
};

} // namespace zelk
