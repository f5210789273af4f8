#include "core/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <initializer_list>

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

namespace {

Result writeAll(QFile& file, std::initializer_list<QByteArrayView> pieces) {
    for (QByteArrayView piece : pieces)
        if (file.write(piece.data(), piece.size()) != piece.size())
            return Result::failure(reason(file));
    if (!file.flush())
        return Result::failure(reason(file));
    return Result::success();
}

Result closed(QFile& file) {
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Result::failure(reason(file));
    return Result::success();
}

// Creates the file or replaces its content with the pieces, one after the other.
Result overwrite(const QString& path, std::initializer_list<QByteArrayView> pieces) {
    qsizetype size = 0;
    for (QByteArrayView piece : pieces)
        size += piece.size();
    // Overwrite in place and then cut the file to the new length. Truncating to zero first would
    // make ext4 start writing the old blocks to disk at close (its auto_da_alloc rule), and the
    // next rewrite or deletion of the same working file would wait for that disk write: loads and
    // shuffles that follow each other would take milliseconds instead of microseconds.
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadWrite)) {
        // A file that can be written but not read still gets replaced the plain way.
        QFile plain(path);
        if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Result::failure(reason(plain));
        if (Result written = writeAll(plain, pieces); !written)
            return written;
        return closed(plain);
    }
    if (Result written = writeAll(file, pieces); !written)
        return written;
    if (file.size() != size && !file.resize(size))
        return Result::failure(reason(file));
    return closed(file);
}

} // namespace

Result writeFileBytes(const QString& path, const QByteArray& bytes) {
    return overwrite(path, {bytes});
}

Result writeTextAndCrLf(const QString& path, const QByteArray& text) {
    return overwrite(path, {text, QByteArrayView("\r\n", 2)});
}

Result appendFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Result::failure(reason(file));
    if (Result written = writeAll(file, {bytes}); !written)
        return written;
    return closed(file);
}

QByteArray linesWithCrLf(const QByteArray& data) {
    // Every line of the line reading followed by CR LF. A CR ends a line and a LF right after it
    // belongs to that line end, so the text changes in two places only: a lone CR gains a LF, and
    // a last line without a line end gains CR LF. Everything else is copied as it stands, and a
    // file already in that form is handed back without a copy.
    const qsizetype size = data.size();
    if (size == 0)
        return {};
    const char* const begin = data.constData();
    const char* const end = begin + size;

    qsizetype loneCrs = 0;
    for (const char* p = begin; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        if (!p)
            break;
        if (p + 1 == end || p[1] != '\n')
            ++loneCrs;
    }
    const bool lastLineEnded = end[-1] == '\r' || (size >= 2 && end[-2] == '\r' && end[-1] == '\n');
    if (loneCrs == 0 && lastLineEnded)
        return data;

    QByteArray out;
    out.reserve(size + loneCrs + 2);
    const char* from = begin;
    for (const char* p = begin; loneCrs > 0 && p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        if (p + 1 < end && p[1] == '\n')
            continue;
        out.append(from, p + 1 - from);
        out.append('\n');
        from = p + 1;
        --loneCrs;
    }
    out.append(from, end - from);
    if (!lastLineEnded)
        out.append("\r\n", 2);
    return out;
}

} // namespace zelk
