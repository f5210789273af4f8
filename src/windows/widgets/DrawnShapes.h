#pragma once

#include <QColor>
#include <QLine>
#include <QRect>
#include <QWidget>
#include <vector>

namespace zelk {

// A window's fixed decoration: lines, rectangle outlines and filled rectangles drawn behind its
// controls. Positions are in pixels of the widget.
class DrawnShapes : public QWidget {
    Q_OBJECT
public:
    explicit DrawnShapes(QWidget* parent = nullptr);

    void addLine(const QLine& line, const QColor& color, int width = 1);
    void addOutline(const QRect& rect, const QColor& color, int width = 1);
    void addFill(const QRect& rect, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shape {
        enum Kind { Line, Outline, Fill } kind;
        QLine line;
        QRect rect;
        QColor color;
        int width;
    };
    std::vector<Shape> m_shapes;
};

} // namespace zelk
