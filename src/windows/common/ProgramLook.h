#pragma once

#include <QPalette>

namespace zelk {

// The program's own look: Qt's Fusion style and its light palette for every window, dialog,
// menu and tooltip, whatever colours the desktop's theme hands Qt (a dark KDE colour scheme, a
// dark GTK theme through Qt's gtk3 platform theme). The card colours were chosen for light
// backgrounds; on the desktop's dark ones the blue and red texts could not be read. Larger text
// stays available through QT_SCALE_FACTOR, which the look leaves alone.
//
// Call once after the application exists and before the first window. The look is put back
// when the desktop changes its theme while the program runs.
void installProgramLook();

// The light palette every window is drawn with.
QPalette programPalette();

} // namespace zelk
