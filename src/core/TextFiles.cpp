#include "core/TextFiles.h"

#include "core/TextCodec.h"
#include "core/TextCursor.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

namespace {
QString reason(const QFile& file) {
    return file.errorString();
}

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

Result refuseUnusualTarget(const QString& path) {
    // Writing into a device or a pipe that carries a data file's name would block or go nowhere.
    const QFileInfo info(path);
    if (info.isDir())
        return Result::failure(QStringLiteral("「%1」はフォルダです").arg(path));
    if (info.exists() && !info.isFile())
        return Result::failure(QStringLiteral("「%1」は通常のファイルではありません").arg(path));
    return Result::success();
}

Result openTextFile(QFile& file, const QString& path) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below anyway.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Result::failure(QStringLiteral("「%1」を開けません（%2）").arg(path, systemReason()));
    struct stat status {};
    QString refusal;
    if (::fstat(fd, &status) != 0)
        refusal = systemReason();
    else if (S_ISDIR(status.st_mode))
        refusal = QStringLiteral("「%1」はフォルダです").arg(path);
    else if (!S_ISREG(status.st_mode))
        refusal = QStringLiteral("「%1」は通常のファイルではありません").arg(path);
    else if (status.st_size > MaxTextFileBytes)
        refusal = QStringLiteral("「%1」は大きすぎます（%2 MB まで）").arg(path).arg(MaxTextFileBytes >> 20);
    if (!refusal.isEmpty()) {
        ::close(fd);
        return Result::failure(refusal);
    }
    // Reads of a regular file do not care about O_NONBLOCK; clear it all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result::failure(reason(file));
    }
    return Result::success();
}

FileBytes readFileBytes(const QString& path) {
    FileBytes result;
    QFile file;
    if (Result opened = openTextFile(file, path); !opened) {
        result.error = opened.message();
        return result;
    }
    // The size the file has now, which the opener checked, then whatever it grew by since; a file
    // that keeps growing still stops just past the limit. Asking for the limit at once would
    // reserve 64 MB for every read of a file of a few kilobytes.
    result.bytes = file.read(std::min(file.size(), MaxTextFileBytes));
    while (file.error() == QFileDevice::NoError && result.bytes.size() <= MaxTextFileBytes) {
        const QByteArray more = file.read(64 * 1024);
        if (more.isEmpty())
            break;
        result.bytes += more;
    }
    if (file.error() != QFileDevice::NoError)
        result.error = reason(file);
    else if (result.bytes.size() > MaxTextFileBytes)
        result.error =
            QStringLiteral("「%1」は大きすぎます（%2 MB まで）").arg(path).arg(MaxTextFileBytes >> 20);
    if (!result.error.isEmpty())
        result.bytes.clear();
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
    if (Result target = refuseUnusualTarget(path); !target)
        return target;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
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
    if (Result target = refuseUnusualTarget(path); !target)
        return target;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Result::failure(reason(file));
    if (Result written = writeAll(file, {bytes}); !written)
        return written;
    return closed(file);
}

QByteArray linesWithCrLf(const QByteArray& data) {
    // Every line of the line reading followed by CR LF. A file already in that form, the usual
    // case, is handed back without a copy.
    const qsizetype size = data.size();
    const char* const bytes = data.constData();
    // A byte-order mark is not a line: it stays in front of the lines.
    qsizetype pos = startsWithByteOrderMark(data) ? utf8ByteOrderMark().size() : 0;
    if (pos == size)
        return data;
    for (;;) {
        const qsizetype end = findLineEnd(bytes, pos, size);
        if (end == size)
            break; // a last line without a line end
        if (bytes[end] != '\r' || lineEndLength(bytes, end, size) != 2)
            break; // some other line end
        pos = end + 2;
        if (pos == size)
            return data;
    }

    QByteArray out;
    out.reserve(size + size / 32 + 2);
    out.append(bytes, pos);
    while (pos < size) {
        const qsizetype end = findLineEnd(bytes, pos, size);
        out.append(bytes + pos, end - pos);
        out.append("\r\n", 2);
        pos = end < size ? end + lineEndLength(bytes, end, size) : size;
    }
    return out;
}

} // namespace zelk
