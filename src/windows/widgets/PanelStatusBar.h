#pragma once

#include <QStatusBar>
#include <vector>

class QLabel;
class QSizeGrip;

namespace zelk {

// A status bar of sunken panels laid edge to edge: every panel but the first has a fixed width;
// the first takes exactly what the others and the size grip leave, and no less than its minimum.
class PanelStatusBar : public QStatusBar {
public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    // Adds a panel; the first one added is the one that stretches, with `width` as its minimum.
    QLabel* addPanel(const QString& name, int width);
    // The narrowest bar on which every panel keeps its width.
    int minimumPanelsWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanels();

    std::vector<QLabel*> m_panels;
    std::vector<int> m_widths;
    QSizeGrip* m_grip = nullptr;
};

} // namespace zelk
