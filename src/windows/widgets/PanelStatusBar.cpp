#include "windows/widgets/PanelStatusBar.h"

#include "windows/widgets/Twips.h"

#include <QLabel>
#include <QSizeGrip>

namespace zelk {

namespace {

// The size grip's share of the bar, right of the last panel.
constexpr int GripWidth = twips(230);
// The panels stand a little below the bar's top edge, as in the bar's own layout.
constexpr int PanelTop = 2;

} // namespace

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {
    // The bar's own layout puts gaps between its items; the panels are placed here instead.
    setSizeGripEnabled(false);
    m_grip = new QSizeGrip(this);
}

QLabel* PanelStatusBar::addPanel(const QString& name, int width) {
    auto* panel = new QLabel(this);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(width);
    if (!m_panels.empty())
        panel->setMaximumWidth(width);
    m_panels.push_back(panel);
    m_widths.push_back(width);
    placePanels();
    return panel;
}

int PanelStatusBar::minimumPanelsWidth() const {
    int total = GripWidth;
    for (int width : m_widths)
        total += width;
    return total;
}

void PanelStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    placePanels();
}

void PanelStatusBar::placePanels() {
    if (m_panels.empty())
        return;
    int others = GripWidth;
    for (size_t i = 1; i < m_widths.size(); ++i)
        others += m_widths[i];
    const int height = this->height() - PanelTop;
    int x = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const int width = i == 0 ? std::max(m_widths[0], this->width() - others) : m_widths[i];
        m_panels[i]->setGeometry(x, PanelTop, width, height);
        x += width;
    }
    m_grip->setGeometry(x, 0, GripWidth, this->height());
}

} // namespace zelk
