#include "core/DataFileSave.h"

#include "core/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Result folderFailure(const QString& path) {
    return Result::failure(QStringLiteral("「%1」はフォルダです").arg(path));
}

Result systemFailure(int error) {
    return Result::failure(QString::fromLocal8Bit(std::strerror(error)));
}

// Writes `bytes` at `offset`; `written` tells how many reached the file. False with errno set
// when a write fails.
bool writeAt(int fd, QByteArrayView bytes, qint64 offset, qint64& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + written, size_t(bytes.size() - written), off_t(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

bool readWhole(int fd, qint64 size, QByteArray& bytes) {
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(done);
    return true;
}

// The save for a folder that takes no temporary file: the file is overwritten where it is. The
// old bytes are kept in memory, the room for the new ones is taken before the first byte is
// written, and nothing is cut off before the new bytes are all in; when a step fails all the same
// (a size limit, an input/output error), the old bytes go back and the file gets its old length.
Result overwriteInPlace(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return systemFailure(errno);
    if (!S_ISREG(status.st_mode))
        return Result::failure(QStringLiteral("「%1」は通常のファイルではありません").arg(path));
    if (status.st_size > MaxTextFileBytes)
        return Result::failure(
            QStringLiteral("「%1」は大きすぎます（%2 MB まで）").arg(path).arg(MaxTextFileBytes >> 20));
    QByteArray old;
    if (!readWhole(fd, status.st_size, old))
        return systemFailure(errno);
    const qint64 oldSize = old.size();

    if (bytes.size() > oldSize) {
        // A full disk or a size limit fails here, before a byte of the old text is gone. A file
        // system that cannot reserve room still gets the write, which the old bytes then back.
        const int error = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            (void)::ftruncate(fd, off_t(oldSize));
            return systemFailure(error);
        }
    }
    qint64 written = 0;
    const bool wrote = writeAt(fd, bytes, 0, written);
    if (wrote && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0)
        return Result::success();

    const int error = errno;
    // A failed write changed the head of the file only; after a cut, all of it is to go back.
    const QByteArrayView back =
        wrote ? QByteArrayView(old) : QByteArrayView(old).first(std::min(written, oldSize));
    qint64 restored = 0;
    (void)writeAt(fd, back, 0, restored);
    (void)::ftruncate(fd, off_t(oldSize));
    (void)::fsync(fd);
    return systemFailure(error);
}

} // namespace

QString editTextFromLines(QByteArrayView lines, const TextCodec& codec) {
    QString text = codec.decode(lines);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

SavedText savedBytes(QStringView editText, const FileFormat& format) {
    SavedText saved;
    const QString text = withLineFeeds(editText);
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
    bytes.append('\n');
    if (format.lineEnd() != LineEnd::Lf)
        bytes.replace(QByteArrayView("\n", 1), format.lineEndBytes());
    if (format.codec().hasByteOrderMark())
        bytes.prepend(utf8ByteOrderMark());
    saved.bytes = std::move(bytes);
    return saved;
}

Result saveDataFile(const QString& path, const QByteArray& bytes) {
    if (Result target = refuseUnusualTarget(path); !target)
        return target;
    QSaveFile file(path);
    // Qt's own fallback for a folder without room for a temporary file empties the file before it
    // writes, so a failed write would lose the old text; the program has its own.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (QFileInfo(path).isFile())
            return overwriteInPlace(path, bytes);
        return Result::failure(file.errorString());
    }
    // The last piece of a small file waits in the buffer; a write that fails there (a full disk,
    // a size limit) must be seen before the commit, which would put the cut file in place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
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
