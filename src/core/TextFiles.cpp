#include "core/TextFiles.h"

#include "core/SystemText.h"
#include "core/TextCodec.h"
#include "core/TextCursor.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

namespace {
QString reason(const QFile& file) {
    return file.errorString();
}

QString systemReason() {
    return systemErrorText(errno);
}
} // namespace

Result openTextFile(QFile& file, const FileName& name, FileAccess* access) {
    const QString& path = name.text();
    // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below anyway.
    const int fd = ::open(name.bytes().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    if (access) {
        access->permissions = status.st_mode & 07777;
        access->group = status.st_gid;
        access->known = true;
        // The name holds this very file, not a link to it (nor to a file that took its place).
        struct stat named {};
        access->direct = ::lstat(name.bytes().constData(), &named) == 0 && S_ISREG(named.st_mode) &&
                         named.st_dev == status.st_dev && named.st_ino == status.st_ino;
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

FileBytes readFileBytes(const FileName& path) {
    FileBytes result;
    QFile file;
    if (Result opened = openTextFile(file, path, &result.access); !opened) {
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
            QStringLiteral("「%1」は大きすぎます（%2 MB まで）").arg(path.text()).arg(MaxTextFileBytes >> 20);
    if (!result.error.isEmpty()) {
        result.bytes.clear();
        return result;
    }
    FileText text = FileText::of(std::move(result.bytes));
    result.bytes = std::move(text.bytes);
    result.codec = text.codec;
    return result;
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
