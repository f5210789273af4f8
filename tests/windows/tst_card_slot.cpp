/*
 * Checks, for the main and one-card geometries, three card numbers and both faces, that a
 * CardSlot's other tab header sits inside the panel at its bottom edge, with its caption clear of
 * the shown face's badge, and that a click on that caption turns the card. Font substitutions are
 * installed once in initTestCase, before any row runs. Each row shows the slot, selects a face,
 * then works in slot coordinates: the tab rect, the badge converted from twips, and a caption rect
 * of measured ink width.
 */
#include "windows/common/Fonts.h"
#include "windows/study/CardSlot.h"
#include "windows/widgets/TextBox.h"
#include "windows/widgets/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>

using namespace zelk;

namespace {

// The caption's characters without the ideographic spaces around them.
QString captionInk(const QString& caption) {
    QString ink = caption;
    while (ink.startsWith(QChar(0x3000)))
        ink.remove(0, 1);
    while (ink.endsWith(QChar(0x3000)))
        ink.chop(1);
    return ink;
}

QRect toPixels(const QRect& twipsPlace) {
    // Badge places are kept in twips; this turns one into pixels so it can be compared with widget
    // rectangles.
    return twipsRect(twipsPlace.x(), twipsPlace.y(), twipsPlace.width(), twipsPlace.height());
}

} // namespace

class CardSlotTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void otherTabStaysVisibleAndClickable_data();
    void otherTabStaysVisibleAndClickable();
};

void CardSlotTest::initTestCase() {
    installFontSubstitutions();
}

void CardSlotTest::otherTabStaysVisibleAndClickable_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("oneCard");
    QTest::addColumn<int>("face");
    for (bool oneCard : {false, true}) {
        // Two geometries by three card numbers by two faces make twelve rows, named like "main
        // card 6 on its answer".
        for (int k : {1, 6, 10}) {
            for (int face : {0, 1}) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 card %2 on its %3")
                                   .arg(oneCard ? QStringLiteral("one-card") : QStringLiteral("main"))
                                   .arg(k)
                                   .arg(face == 0 ? QStringLiteral("question") : QStringLiteral("answer"))))
                    << k << oneCard << face;
            }
        }
    }
}

// The badge of the face on show lies over the tab strip and covers most of its own header; the
// other header stays inside the panel with its caption in view, and a click on it turns the card.
void CardSlotTest::otherTabStaysVisibleAndClickable() {
    QFETCH(int, k);
    QFETCH(bool, oneCard);
    QFETCH(int, face);
    const CardGeometry geometry = oneCard ? CardGeometry::oneCardWindow(k) : CardGeometry::mainWindow();
    CardSlot slot(k, geometry);
    slot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slot));
    slot.setCurrentIndex(face);
    QApplication::processEvents();

    // Faces are 0 and 1, so this picks the face not on show: face 0 gives 1.
    const int other = 1 - face;
    QTabBar* bar = slot.tabBar();
    const QRect badge = toPixels(face == 0 ? geometry.questionBadge : geometry.answerBadge);
    // tabRect is in the bar's own coordinates; shifting by the bar's position puts it in the
    // slot's, like the badge and slot.rect().
    const QRect tab = bar->tabRect(other).translated(bar->pos());
    QVERIFY(slot.rect().contains(tab));
    QCOMPARE(tab.bottom(), slot.rect().bottom());

    const QString ink = captionInk(bar->tabText(other));
    const QFontMetrics metrics = bar->fontMetrics();
    QVERIFY(metrics.height() <= tab.height());
    const int inkWidth = metrics.horizontalAdvance(ink);
    // Assumes a centred caption: a tab centred at x 100 with ink 30 wide gives a rect from 85 to
    // 114.
    const QRect inkRect(tab.center().x() - inkWidth / 2, tab.top(), inkWidth, tab.height());
    QVERIFY(tab.contains(inkRect));
    QVERIFY2(!inkRect.intersects(badge), qPrintable(QStringLiteral("caption %1..%2, badge %3..%4")
                                                        .arg(inkRect.left())
                                                        .arg(inkRect.right())
                                                        .arg(badge.left())
                                                        .arg(badge.right())));

    // The badge and its label let clicks through to the strip.
    QCOMPARE(slot.childAt(badge.center()), static_cast<QWidget*>(bar));
    const QPoint where = inkRect.center();
    QCOMPARE(slot.childAt(where), static_cast<QWidget*>(bar));
    // The point is found in slot coordinates, but the click must go to the bar in its own.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->mapFrom(&slot, where));
    QCOMPARE(slot.currentIndex(), other);
    // Turning the card must also show the box belonging to the new face.
    QVERIFY(other == CardSlot::QuestionFace ? slot.questionBox()->isVisible()
                                            : slot.answerBox()->isVisible());
}

QTEST_MAIN(CardSlotTest)
#include "tst_card_slot.moc"
