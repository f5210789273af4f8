#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace zelk::test {

// The object names of the program's windows that are on the screen now, sorted.
QStringList visibleProgramWindows();
// Destroys every window of the program that is still there (tests start from none).
void destroyProgramWindows();

// The learner's moves, by control name inside `window`.
void clickButton(QWidget* window, const QString& name);
// Clicks a control, or types a key with the modifiers held, the way the window system delivers
// them: through its window, which a modal window over it blocks. Events run after the press of a
// key; a window that they delete gets no release.
void clickThroughWindow(QWidget* widget);
void keyThroughWindow(QWidget* widget, char key, Qt::KeyboardModifiers modifiers = {});
// Shows `folder` in the window's folder list, as a double click on it would.
void showFolder(QWidget* window, const QString& folder);
// Clicks the name in the window's file list; the list must be on the screen.
void clickFile(QWidget* window, const QString& name);

} // namespace zelk::test
