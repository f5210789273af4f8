/*
 * Encodes test text as code page 932, and reads, writes, lists and removes files by the raw bytes
 * of their paths through open, readdir and nftw, so names that are not UTF-8 survive. The encode,
 * read and write helpers stop the test with qFatal when they fail.
 */
#include "support/DiskBytes.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

namespace zelk::test {

QByteArray sjis(const QString& text) {
    QStringEncoder encoder("CP932", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    // The test stops here rather than keep bytes for text the code page cannot hold.
    if (!encoder.isValid() || encoder.hasError())
        qFatal("test text cannot be written in code page 932: %s", qPrintable(text));
    return bytes;
}

QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines)
        out += sjis(line) + "\r\n";
    return out;
}

QByteArray readBytes(const FileName& path) {
    const int fd = ::open(path.bytes().constData(), O_RDONLY | O_CLOEXEC);
    QFile file;
    // QFile adopts the descriptor and closes it with itself; the path is only ever opened by its
    // bytes.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        qFatal("test cannot read %s", qPrintable(path.text()));
    return file.readAll();
}

void writeBytes(const FileName& path, const QByteArray& bytes) {
    // O_TRUNC replaces any earlier contents, and 0666 is narrowed by the process umask.
    const int fd = ::open(path.bytes().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) ||
        file.write(bytes) != bytes.size())
        qFatal("test cannot write %s", qPrintable(path.text()));
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArrayList entryBytes(const QString& folder) {
    return entryBytes(QFile::encodeName(folder));
}

QByteArrayList entryBytes(const QByteArray& folder) {
    QByteArrayList names;
    if (DIR* const dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    // readdir gives no fixed order, so names are sorted; a folder that cannot be opened yields an
    // empty list.
    std::sort(names.begin(), names.end());
    return names;
}

void removeTree(const QByteArray& path) {
    ::nftw(
        path.constData(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            (void)::remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace zelk::test
