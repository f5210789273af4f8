#include "core/FileFormat.h"

#include "core/TextCursor.h"

namespace zelk {

FileFormat FileFormat::of(QByteArrayView bytes) {
    qsizetype pairs = 0, lineFeeds = 0, carriageReturns = 0;
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    for (qsizetype pos = findLineEnd(data, 0, size); pos < size; pos = findLineEnd(data, pos, size)) {
        const qsizetype length = lineEndLength(data, pos, size);
        if (length == 2)
            ++pairs;
        else if (data[pos] == '\n')
            ++lineFeeds;
        else
            ++carriageReturns;
        pos += length;
    }
    LineEnd lineEnd = LineEnd::CrLf;
    if (lineFeeds > pairs && lineFeeds >= carriageReturns)
        lineEnd = LineEnd::Lf;
    else if (carriageReturns > pairs && carriageReturns > lineFeeds)
        lineEnd = LineEnd::Cr;
    return FileFormat(TextCodec::forFile(bytes), lineEnd);
}

QByteArrayView FileFormat::lineEndBytes() const {
    switch (m_lineEnd) {
    case LineEnd::Lf:
        return QByteArrayView("\n", 1);
    case LineEnd::Cr:
        return QByteArrayView("\r", 1);
    case LineEnd::CrLf:
        break;
    }
    return QByteArrayView("\r\n", 2);
}

} // namespace zelk
