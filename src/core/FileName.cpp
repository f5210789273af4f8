#include "core/FileName.h"

#include "core/Cp932.h"

#include <QByteArrayView>

namespace zelk {

FileName::FileName(const QString& text) : m_bytes(text.toUtf8()), m_text(text) {}

FileName FileName::joined(const QString& prefix, const FileName& rest) {
    FileName name;
    name.m_bytes = prefix.toUtf8() + rest.m_bytes;
    name.m_text = prefix + rest.m_text;
    return name;
}

FileName FileName::fromBytes(const QByteArray& bytes) {
    FileName name;
    name.m_bytes = bytes;
    if (QByteArrayView(bytes).isValidUtf8()) {
        name.m_text = QString::fromUtf8(bytes);
        return name;
    }
    if (Cp932::isValid(bytes)) {
        name.m_text = Cp932::decode(bytes);
        return name;
    }
    // Neither: every byte stays visible, the ones beyond ASCII as \xNN.
    name.m_text.clear();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            name.m_text += QLatin1Char(byte);
        else
            name.m_text += QStringLiteral("\\x") + QString::number(value, 16).toUpper();
    }
    return name;
}

} // namespace zelk
