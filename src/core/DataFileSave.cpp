#include "core/DataFileSave.h"

namespace zelk {

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Every line break of the edit text as one "\n", which both encodings write as the byte 0x0A.
QString withLineFeeds(QStringView text) {
    QString out;
    out.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isLineBreak(c)) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace

QString editTextFromLines(QByteArrayView lines, const TextCodec& codec) {
    QString text = codec.decode(lines);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

SavedText savedBytes(QStringView editText, const FileFormat& format) {
    SavedText saved;
    QString text = withLineFeeds(editText);
    // A load shows every line followed by a break: the text ends with one unless the user took it
    // away, and a line without its end gets one.
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    EncodedText encoded = format.codec().encode(text);
    if (!encoded.ok) {
        saved.ok = false;
        saved.badCharacter = encoded.badCharacter;
        saved.badText = QString::fromUcs4(&encoded.badCharacter, 1);
        saved.badLine = 1 + int(QStringView(text).left(encoded.badIndex).count(QLatin1Char('\n')));
        return saved;
    }
    // No byte of a multi-byte character is 0x0A in either encoding, so every 0x0A is a line break.
    QByteArray& bytes = encoded.bytes;
    if (format.lineEnd() != LineEnd::Lf)
        bytes.replace(QByteArrayView("\n", 1), format.lineEndBytes());
    if (format.codec().hasByteOrderMark())
        bytes.prepend(utf8ByteOrderMark());
    saved.bytes = std::move(bytes);
    return saved;
}

} // namespace zelk
