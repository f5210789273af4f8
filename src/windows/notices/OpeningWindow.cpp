#include "windows/notices/OpeningWindow.h"

#include "windows/common/Fonts.h"
#include "windows/common/WindowPlacement.h"
#include "windows/notices/HandOverTimer.h"
#include "windows/notices/ProductTexts.h"
#include "windows/widgets/DrawnShapes.h"
#include "windows/widgets/Label.h"
#include "windows/widgets/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace zelk {

namespace {

const QColor White(255, 255, 255);
const QColor LightGrey(192, 192, 192);
const QColor Grey(128, 128, 128);
const QColor DarkGrey(64, 64, 64);

QLabel* label(const QString& name, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment, QWidget* parent) {
    return makeLabel(text,
                     {.name = name, .font = font, .color = color, .alignment = alignment | Qt::AlignVCenter},
                     parent);
}

} // namespace

OpeningWindow::OpeningWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_timer(new HandOverTimer(DelayMs, this)) {
    setObjectName(QStringLiteral("opening"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    setFixedSize(twipsSize(5535, 2535));

    // The window's own edges look raised: white along the top and left, light grey along the
    // right and bottom, 2 pixels each.
    auto* window = new DrawnShapes(this);
    window->setObjectName(QStringLiteral("edges"));
    window->setGeometry(rect());
    // A 2-pixel pen straddles its line, so each line runs one pixel inside the edge.
    const int right = width() - 1;
    const int bottom = height() - 1;
    window->addLine(QLine(0, 1, right, 1), White, 2);
    window->addLine(QLine(1, 0, 1, bottom), White, 2);
    window->addLine(QLine(right, 0, right, bottom), LightGrey, 2);
    window->addLine(QLine(0, bottom, right, bottom), LightGrey, 2);

    // The captionless frame holds the rest; its etched border is open at the top, where the
    // white line runs.
    auto* frame = new DrawnShapes(window);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twipsRect(120, 0, 5292, 2415));
    const QRect border = frame->rect();
    frame->addOutline(border.adjusted(0, 0, -1, -1), Grey);
    frame->addOutline(border.adjusted(1, 1, 0, 0), White);
    frame->addLine(QLine(twipsPoint(0, 15), twipsPoint(5280, 15)), White, 2);

    // The sunken panel behind the version and the notice.
    const QPoint topLeft = twipsPoint(1320, 1200);
    const QPoint bottomRight = twipsPoint(5040, 2040);
    frame->addLine(QLine(topLeft, QPoint(bottomRight.x(), topLeft.y())), Grey);
    frame->addLine(QLine(topLeft, QPoint(topLeft.x(), bottomRight.y())), Grey);
    frame->addLine(QLine(QPoint(topLeft.x(), bottomRight.y()), bottomRight), White);
    frame->addLine(QLine(QPoint(bottomRight.x(), topLeft.y()), bottomRight), White);

    label(QStringLiteral("lblProduct"), productTexts::name(), gothicFont(21.75), QColor(128, 128, 255),
          Qt::AlignHCenter, frame)
        ->setGeometry(twipsRect(360, 480, 4815, 525));

    auto* logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(twipsRect(240, 1200, 735, 735));
    logo->setScaledContents(true);
    // Pictures drawn ahead at the logo's size: the splash is the first thing on the screen, and the
    // SVG engine would cost it more time than all its other parts.
    const bool dense = devicePixelRatio() > 1;
    QPixmap picture(dense ? QStringLiteral(":/icons/logo-98.png") : QStringLiteral(":/icons/logo-49.png"));
    picture.setDevicePixelRatio(dense ? 2 : 1);
    logo->setPixmap(picture);

    // The version label takes the size of its text; its left edge stands at the given place.
    QLabel* version = label(QStringLiteral("lblVersion"), productTexts::version(), romanFont(13.5), DarkGrey,
                            Qt::AlignRight, frame);
    version->adjustSize();
    version->move(twipsPoint(3870, 1320));

    label(QStringLiteral("lblNotice"), productTexts::notice(), romanFont(10.5), DarkGrey, Qt::AlignRight,
          frame)
        ->setGeometry(twipsRect(1560, 1680, 3255, 255));

    centerWindow(this, nullptr);

    connect(m_timer, &HandOverTimer::fired, this, &OpeningWindow::timedOut);
}

void OpeningWindow::tick() {
    m_timer->fire();
}

} // namespace zelk
