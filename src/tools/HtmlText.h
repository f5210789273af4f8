#pragma once

#include <QString>
#include <QStringView>

namespace zelk {

// The text a field of an HTML export shows: tags removed, a line break or a block boundary
// (<br>, <div>, <p>, <li>, …) as one space, entities decoded (&nbsp; as a plain space, since a
// card has no use for a space that does not break).
class HtmlText {
public:
    static QString toPlainText(QStringView html);
};

} // namespace zelk
