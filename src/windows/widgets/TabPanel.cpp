#include "windows/widgets/TabPanel.h"

#include <QPainter>
#include <QResizeEvent>
#include <qdrawutil.h>

namespace zelk {

namespace {

// Tab headers of one size, as high as the strip: of a given width, or widened evenly by the bar
// until together they fill the strip. Captions wider than their header keep their middle in view.
class StripTabBar : public QTabBar {
public:
    StripTabBar(int height, QWidget* parent) : QTabBar(parent), m_height(height) {}

    void setTabWidth(int width) {
        m_width = width;
        setExpanding(width <= 0);
    }

protected:
    QSize tabSizeHint(int) const override { return {m_width > 0 ? m_width : 1, m_height}; }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    int m_height;
    int m_width = 0;
};

} // namespace

TabPanel::TabPanel(QTabBar::Shape shape, int tabStripHeight, QWidget* parent)
    : QWidget(parent), m_bar(new StripTabBar(tabStripHeight, this)), m_shape(shape),
      m_stripHeight(tabStripHeight) {
    m_bar->setShape(shape);
    m_bar->setExpanding(true);
    m_bar->setDrawBase(false);
    m_bar->setUsesScrollButtons(false);
    m_bar->setElideMode(Qt::ElideNone);
    setAutoFillBackground(true);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        showTab(index);
        update();
        emit currentChanged(index);
    });
}

void TabPanel::setTabWidth(int width) {
    static_cast<StripTabBar*>(m_bar)->setTabWidth(width);
}

int TabPanel::addTab(const QString& caption) {
    m_elements.emplace_back();
    const int index = m_bar->addTab(caption);
    showTab(m_bar->currentIndex());
    return index;
}

void TabPanel::place(int index, QWidget* element, const QRect& geometry) {
    element->setParent(this);
    element->setGeometry(geometry);
    element->raise();
    m_elements.at(static_cast<size_t>(index)).push_back(element);
    element->setVisible(index == m_bar->currentIndex());
}

void TabPanel::showTab(int index) {
    for (size_t tab = 0; tab < m_elements.size(); ++tab) {
        for (QWidget* element : m_elements[tab])
            element->setVisible(static_cast<int>(tab) == index);
    }
}

void TabPanel::resizeEvent(QResizeEvent* event) {
    const int y = m_shape == QTabBar::RoundedSouth || m_shape == QTabBar::TriangularSouth
                      ? event->size().height() - m_stripHeight
                      : 0;
    m_bar->setGeometry(0, y, event->size().width(), m_stripHeight);
    m_bar->lower();
    QWidget::resizeEvent(event);
}

void TabPanel::paintEvent(QPaintEvent*) {
    // A raised edge round the pages, whose inside keeps the panel's own face colour: the faces'
    // text boxes have that colour too and blend into the page.
    const bool south = m_shape == QTabBar::RoundedSouth || m_shape == QTabBar::TriangularSouth;
    const QRect pages = south ? QRect(0, 0, width(), height() - m_stripHeight + 1)
                              : QRect(0, m_stripHeight - 1, width(), height() - m_stripHeight + 1);
    QPainter painter(this);
    qDrawShadePanel(&painter, pages, palette(), false, 1);
}

} // namespace zelk
