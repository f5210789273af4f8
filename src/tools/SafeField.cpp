#include "tools/SafeField.h"

namespace zelk {

namespace {

bool isBreak(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool isEndSpace(QChar c) {
    return c == u' ' || c == QChar::Nbsp;
}

} // namespace

SafeText SafeField::make(QStringView text) {
    // What stands at the ends goes without a word: the reading would drop the spaces, and a
    // spreadsheet cell often ends with a line break that no one meant.
    const auto trimmed = [](QChar c) { return isEndSpace(c) || isBreak(c) || c == QChar::ByteOrderMark; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;

    SafeText safe;
    safe.text.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            safe.text += u'”';
            safe.quoteReplaced = true;
        } else if (isBreak(c)) {
            // CR LF and LF CR are one line break, as in the readings.
            if ((c == u'\r' || c == u'\n') && i + 1 < end && (text[i + 1] == u'\r' || text[i + 1] == u'\n') &&
                text[i + 1] != c)
                ++i;
            safe.text += u' ';
            safe.breakReplaced = true;
        } else if (c != QChar::ByteOrderMark) {
            safe.text += c;
        }
    }
    return safe;
}

QByteArray SafeField::line(QByteArrayView encoded) {
    if (!encoded.contains(','))
        return encoded.toByteArray();
    QByteArray quoted;
    quoted.reserve(encoded.size() + 2);
    quoted += '"';
    quoted += encoded;
    quoted += '"';
    return quoted;
}

int SafeField::inputLimit(int card) {
    return card == 10 ? 144 : 72;
}

} // namespace zelk
