#include "core/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace zelk {

namespace {
QString reason(const QFile& file) {
    return file.errorString();
}
} // namespace

FileBytes readFileBytes(const QString& path) {
    FileBytes result;
    if (QFileInfo(path).isDir()) {
        result.error = QStringLiteral("「%1」はフォルダです").arg(path);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = reason(file);
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        result.error = reason(file);
    return result;
}

static Result writeWithMode(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    if (!file.open(mode))
        return Result::failure(reason(file));
    if (file.write(bytes) != bytes.size())
        return Result::failure(reason(file));
    if (!file.flush())
        return Result::failure(reason(file));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Result::failure(reason(file));
    return Result::success();
}

Result writeFileBytes(const QString& path, const QByteArray& bytes) {
    return writeWithMode(path, bytes, QIODevice::WriteOnly | QIODevice::Truncate);
}

Result appendFileBytes(const QString& path, const QByteArray& bytes) {
    return writeWithMode(path, bytes, QIODevice::WriteOnly | QIODevice::Append);
}

QByteArray linesWithCrLf(const QByteArray& data) {
    QByteArray out;
    out.reserve(data.size() + data.size() / 16 + 2);
    // The line reading, scanned in place: a line ends at CR, a LF right after it belongs to the
    // line end, a lone LF is part of the line.
    const char* pos = data.constData();
    const char* const end = pos + data.size();
    while (pos < end) {
        const void* cr = std::memchr(pos, '\r', static_cast<size_t>(end - pos));
        const char* lineEnd = cr ? static_cast<const char*>(cr) : end;
        out.append(pos, lineEnd - pos);
        out.append("\r\n", 2);
        pos = lineEnd;
        if (pos < end) {
            ++pos;
            if (pos < end && *pos == '\n')
                ++pos;
        }
    }
    return out;
}

} // namespace zelk
