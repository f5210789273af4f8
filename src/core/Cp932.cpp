#include "core/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zelk {

QString Cp932::decode(QByteArrayView bytes) {
    QStringDecoder decoder("CP932", QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

bool Cp932::isValid(QByteArrayView bytes) {
    QStringDecoder decoder("CP932", QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

Cp932::Encoded Cp932::encode(QStringView text) {
    Encoded result;
    {
        QStringEncoder encoder("CP932", QStringEncoder::Flag::Stateless);
        result.bytes = encoder.encode(text);
        if (!encoder.hasError())
            return result;
    }
    // Find the first character that the code page cannot hold, one code point at a time.
    result.ok = false;
    result.bytes.clear();
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype width = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder encoder("CP932", QStringEncoder::Flag::Stateless);
        const QByteArray piece = encoder.encode(text.mid(i, width));
        if (encoder.hasError()) {
            result.badIndex = i;
            result.badCharacter = width == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                             : char32_t(text.at(i).unicode());
            return result;
        }
        i += width;
    }
    return result;
}

} // namespace zelk
