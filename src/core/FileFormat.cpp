/*
 * Decides how a file's text is written from its bytes: the codec comes from FileText's reading of
 * them, the line end from comparing counts of each kind of line end, and lineEndBytes gives that
 * kind back as the bytes a save writes.
 */
#include "core/FileFormat.h"

#include "core/TextCursor.h"

namespace zelk {

FileFormat FileFormat::of(QByteArrayView bytes) {
    const FileText text = FileText::of(bytes.toByteArray());
    return of(text.bytes, text.codec);
}

FileFormat FileFormat::of(QByteArrayView readable, const TextCodec& codec) {
    const LineEndCounts counts = LineEndCounts::of(readable);
    // A LF CR pair counts with CR LF, the pair the program writes.
    const qsizetype pairs = counts.crLf + counts.lfCr;
    const qsizetype lineFeeds = counts.lf;
    const qsizetype carriageReturns = counts.cr;
    LineEnd lineEnd = LineEnd::CrLf;
    // With 3 CR LF, 5 LF and 0 CR, LF wins (5 > 3 and 5 >= 0); with 4 LF against 4 pairs the tie
    // stays CR LF.
    if (lineFeeds > pairs && lineFeeds >= carriageReturns)
        lineEnd = LineEnd::Lf;
    else if (carriageReturns > pairs && carriageReturns > lineFeeds)
        lineEnd = LineEnd::Cr;
    return FileFormat(codec, lineEnd);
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
