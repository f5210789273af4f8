#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

// What a window shows while the shuffle works: the file-name box and the buffer box. Every
// window that loads or shuffles a data file has both; a study window has more (StudyWindowSteps).
class ShuffleBoxes {
public:
    virtual ~ShuffleBoxes() = default;
    virtual void showFileName(const QString& name) = 0;  // Textname
    virtual void showBuffer(const QByteArray& text) = 0; // Textlist
};

} // namespace zelk
