/*
 * Helpers that drive the program's windows in tests the way a learner would. They find the
 * top-level windows flagged with the "zelkWindow" property and tear them down between tests.
 * Clicks and keys go either straight to a control or through its top-level QWindow, so that a
 * modal window can block them. The folder and file list helpers look the lists up by the object
 * names "Dir1" and "File1" inside the given window. Each lookup fails the running test through
 * QVERIFY when the control is absent.
 */
#include "support/SwitchingSupport.h"

#include "support/TestSupport.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace zelk::test {

namespace {
// A top-level widget counts as a program window only when its "zelkWindow" property is true; a
// widget without the property reads as false.
bool isProgramWindow(const QWidget* widget) {
    return widget->property("zelkWindow").toBool();
}
} // namespace

QStringList visibleProgramWindows() {
    QStringList names;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isProgramWindow(widget) && widget->isVisible())
            names << widget->objectName();
    }
    // Sorted so a test can compare against a fixed list whatever order Qt keeps its top levels in.
    names.sort();
    return names;
}

void destroyProgramWindows() {
    // Runs first so windows already closed and queued for deferred deletion are gone before the
    // list is taken.
    settle();
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isProgramWindow(widget))
            windows << widget;
    }
    // An owner takes its owned windows with it; the pointers of those turn null.
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    // Lets the events the deletions caused run before the test goes on.
    settle();
}

void clickButton(QWidget* window, const QString& name) {
    auto* button = window->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

void clickThroughWindow(QWidget* widget) {
    QWidget* top = widget->window();
    // The click goes to the QWindow at the widget's centre, mapped into the top level's
    // coordinates, so Qt routes it like a real click.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

void keyThroughWindow(QWidget* widget, char key, Qt::KeyboardModifiers modifiers) {
    // Held as a QPointer because handling the press can delete the window; the pointer then reads
    // null and no release is sent.
    const QPointer<QWindow> window = widget->window()->windowHandle();
    // Qt::Key values for letters equal upper-case ASCII, so 'h' gives Qt::Key_H while the event
    // text stays "h".
    const auto code = static_cast<Qt::Key>(QChar::toUpper(uint(key)));
    const QString text(QChar::fromLatin1(key));
    QTest::simulateEvent(window, true, code, modifiers, text, false);
    if (window)
        QTest::simulateEvent(window, false, code, modifiers, text, false);
}

void showFolder(QWidget* window, const QString& folder) {
    auto* list = window->findChild<FolderList*>(QStringLiteral("Dir1"));
    QVERIFY(list);
    list->setPath(folder);
}

void clickFile(QWidget* window, const QString& name) {
    auto* list = window->findChild<FileList*>(QStringLiteral("File1"));
    QVERIFY(list);
    // rowOf gives a negative row for a name that is not listed, and the test fails with that name.
    const int row = list->rowOf(name);
    QVERIFY2(row >= 0, qPrintable(name));
    // Scrolled first so the row's rectangle lies inside the viewport and the click lands on it.
    list->scrollToRow(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

} // namespace zelk::test
