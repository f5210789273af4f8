#include "core/DataFileSave.h"

#include "core/Cp932.h"
#include "core/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zelk {

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Every line break of the edit text as CR LF.
QString withCrLf(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar(LoneLineFeedSymbol)) {
            out += QLatin1Char('\n');
            continue;
        }
        if (!isLineBreak(c)) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        out += QLatin1String("\r\n");
    }
    return out;
}

Result folderFailure(const QString& path) {
    return Result::failure(QStringLiteral("「%1」はフォルダです").arg(path));
}

} // namespace

QString editTextFromLines(QByteArrayView lines) {
    const QString decoded = Cp932::decode(lines);
    QString text;
    text.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar c = decoded[i];
        if (c == QLatin1Char('\r')) {
            text += QLatin1Char('\n');
            if (i + 1 < decoded.size() && decoded[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            text += QChar(LoneLineFeedSymbol);
        } else {
            text += c;
        }
    }
    return text;
}

SavedText savedBytes(QStringView editText) {
    SavedText saved;
    const QString text = withCrLf(editText);
    Cp932::Encoded encoded = Cp932::encode(text);
    if (!encoded.ok) {
        saved.ok = false;
        saved.badCharacter = encoded.badCharacter;
        saved.badText = QString::fromUcs4(&encoded.badCharacter, 1);
        saved.badLine = 1 + int(QStringView(text).left(encoded.badIndex).count(QLatin1Char('\n')));
        return saved;
    }
    saved.bytes = std::move(encoded.bytes) + crLf();
    return saved;
}

Result saveDataFile(const QString& path, const QByteArray& bytes) {
    if (QFileInfo(path).isDir())
        return folderFailure(path);
    QSaveFile file(path);
    // A read-only folder takes no temporary file; a writable file in it is still written, in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Result::failure(reason);
    }
    if (!file.commit())
        return Result::failure(file.errorString());
    return Result::success();
}

Result deleteDataFile(const QString& path) {
    if (QFileInfo(path).isDir())
        return folderFailure(path);
    QFile file(path);
    if (!file.remove())
        return Result::failure(file.errorString());
    return Result::success();
}

} // namespace zelk
