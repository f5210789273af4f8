#include "windows/notices/AboutBox.h"

#include "windows/common/Fonts.h"
#include "windows/common/WindowPlacement.h"
#include "windows/notices/ProductTexts.h"
#include "windows/widgets/DrawnShapes.h"
#include "windows/widgets/Label.h"
#include "windows/widgets/Twips.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace zelk {

namespace {

constexpr int ClientWidth = 5700;
constexpr int ClientHeight = 2865;

QLabel* textLabel(const QString& name, const QString& text, const QFont& font, const QColor& color,
                  Qt::Alignment alignment, const QRect& geometry, QWidget* parent) {
    QLabel* label =
        makeLabel(text, {.name = name, .font = font, .color = color, .alignment = alignment}, parent);
    label->setGeometry(geometry);
    return label;
}

// The logo drawn afresh at the given size (stretched, not kept to its proportions), sharp on
// screens that scale.
QPixmap logoPixmap(const QSize& size, qreal pixelRatio) {
    QImageReader reader(QStringLiteral(":/icons/logo.svg"));
    reader.setScaledSize(size * pixelRatio);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

} // namespace

AboutBox::AboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("copy"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    setWindowModality(Qt::WindowModal);
    // The positions below are the client area's; it gets the whole of the box's size, so the
    // title bar the desktop adds lies outside it and nothing is cut off.
    setFixedSize(twipsSize(ClientWidth, ClientHeight));
    // A screen reader reads a dialog by its title and description, not by its labels: the box's
    // texts are its description, so the learner hears what the box shows.
    setAccessibleDescription(
        QStringList{productTexts::name(), productTexts::version(), productTexts::notice()}.join(u' '));

    client = new DrawnShapes(this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(rect());

    Label1 =
        textLabel(QStringLiteral("Label1"), productTexts::name(), gothicFont(21.75), QColor(128, 128, 255),
                  Qt::AlignHCenter | Qt::AlignTop, twipsRect(480, 240, 4815, 570), client);

    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(240, 960, 855, 825));
    Image1->setPixmap(logoPixmap(Image1->size(), devicePixelRatioF()));

    // Etched: shadow along the top and left, highlight along the bottom and right.
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const QPoint topLeft = twipsPoint(1440, 960);
    const QPoint bottomRight = twipsPoint(5520, 1800);
    const QPoint topRight(bottomRight.x(), topLeft.y());
    const QPoint bottomLeft(topLeft.x(), bottomRight.y());
    client->addLine(QLine(topLeft, topRight), shadow);
    client->addLine(QLine(topLeft, bottomLeft), shadow);
    client->addLine(QLine(bottomLeft, bottomRight), highlight);
    client->addLine(QLine(topRight, bottomRight), highlight);

    Label2 = textLabel(QStringLiteral("Label2"), productTexts::version(), romanFont(13.5), QColor(64, 64, 64),
                       Qt::AlignRight | Qt::AlignTop, twipsRect(1560, 1080, 3855, 315), client);
    Label3 = textLabel(QStringLiteral("Label3"), productTexts::notice(), romanFont(10.5), QColor(64, 64, 64),
                       Qt::AlignRight | Qt::AlignTop, twipsRect(1560, 1440, 3855, 255), client);

    // The separator: a 2-pixel shadow line with a 1-pixel highlight over its lower row.
    const QLine separator(twipsPoint(120, 2040), twipsPoint(5520, 2040));
    client->addLine(separator, shadow, 2);
    client->addLine(separator, highlight, 1);

    Command1 = new QPushButton(QStringLiteral("OK"), client);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(gothicFont(9));
    Command1->setGeometry(twipsRect(2280, 2280, 1215, 372));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showEvent(QShowEvent* event) {
    // Centred on the owner's frame. The desktop's frame for this box is not known before it shows:
    // the owner's frame stands in for it (none when the desktop draws no frames).
    if (!m_placed && parentWidget()) {
        m_placed = true;
        centerWindow(this, parentWidget());
    }
    QDialog::showEvent(event);
}

void AboutBox::reject() {
    Command1->click();
}

} // namespace zelk
