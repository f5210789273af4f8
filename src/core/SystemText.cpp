#include "core/SystemText.h"

#include <QStringDecoder>
#include <cstring>
#include <langinfo.h>

namespace zelk {

QString systemErrorText(int error) {
    const char* const text = std::strerror(error);
    // The encoding of the messages is the one of LC_MESSAGES, which the program sets up with the
    // rest of the locale; nl_langinfo names LC_CTYPE's, the same in every usual setting.
    const char* const codeset = ::nl_langinfo(CODESET);
    if (codeset && *codeset && std::strcmp(codeset, "UTF-8") != 0) {
        QStringDecoder decoder(codeset, QStringDecoder::Flag::Stateless);
        if (decoder.isValid()) {
            const QString decoded = decoder.decode(QByteArrayView(text));
            if (!decoder.hasError())
                return decoded;
        }
    }
    return QString::fromUtf8(text);
}

} // namespace zelk
