/*
 * Reads ZIP archives that come from outside through libzip while bounding what they can cost, and
 * writes new archives into memory. Opening an archive, from a file or from bytes, first reads the
 * archive's tail itself and refuses one that declares too many members, because libzip loads the
 * whole member list as it opens; checkOpened repeats the count afterwards. read then unpacks one
 * member in chunks and charges each chunk to an UnpackBudget, which callers may share across
 * several unpacking steps so that both the total and the packed-to-unpacked ratio stay bounded.
 * writeZip adds each member as a compressed entry and copies the finished archive out of libzip's
 * buffer.
 */
#include "tools/ZipArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace zelk {

namespace {

QString zipErrorText(int code) {
    zip_error_t error;
    // Builds a temporary libzip error from the bare code only to get its text, then releases it.
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// maxBytes is shown in megabytes by shifting, so 256 << 20 bytes prints as 256.
QString bombMessage(const char* name, const UnpackLimits& limits) {
    return QStringLiteral("%1 は展開すると大きくなりすぎます (%2 MB まで、圧縮の %3 倍まで)。"
                          "ZIP 爆弾の恐れがあるので読みません")
        .arg(QString::fromUtf8(name))
        .arg(limits.maxBytes >> 20)
        .arg(limits.maxRatio);
}

// The archive's end record and what may stand before it: a comment of up to 64 KB, and the
// ZIP64 end record and its locator.
constexpr qsizetype EndSearchBytes = 22 + 0xFFFF + 20 + 56;

// Reads `size` bytes at `at`, lowest byte first: the bytes 0x34 0x12 give 0x1234. The caller keeps
// at + size within the view.
quint64 littleEndian(QByteArrayView bytes, qsizetype at, int size) {
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The number of members the end record at the archive's `tail` declares, or -1 when there is none
// to read. libzip reads the whole central directory as it opens an archive, so a count past the
// limit is refused before that, not after it has cost the memory.
qint64 declaredMembers(QByteArrayView tail) {
    // Scans backward from the last place a 22-byte end record fits, so the record nearest the end
    // wins; a tail shorter than 22 bytes skips the loop and gives -1.
    for (qsizetype at = tail.size() - 22; at >= 0; --at) {
        if (tail.sliced(at, 4) != QByteArrayView("PK\x05\x06"))
            continue;
        // Two bytes at offset 10 of the record hold the total count; 0xFFFF means the real count
        // is in the ZIP64 record.
        const quint64 count = littleEndian(tail, at + 10, 2);
        if (count != 0xFFFF)
            return qint64(count);
        // A ZIP64 archive: its own end record, right before the locator, holds the count.
        const qsizetype record = at - 20 - 56;
        if (record < 0 || tail.sliced(at - 20, 4) != QByteArrayView("PK\x06\x07") ||
            tail.sliced(record, 4) != QByteArrayView("PK\x06\x06"))
            return -1;
        // Clamped so that the cast stays positive: a stored count of all ones would become -1 and
        // pass the limit, while 2^62 is refused.
        return qint64(std::min<quint64>(littleEndian(tail, record + 32, 8), quint64(1) << 62));
    }
    return -1;
}

Result checkMemberCount(QByteArrayView tail, const UnpackLimits& limits) {
    // The -1 from an unreadable end record is below any limit, so such an archive passes here and
    // is counted again once it is opened.
    if (declaredMembers(tail) > limits.maxMembers)
        return Result::failure(
            QStringLiteral("ZIP の中のファイルが多すぎます (%1 個まで)").arg(limits.maxMembers));
    return Result::success();
}

} // namespace

bool UnpackBudget::take(qint64 bytes) {
    // The total keeps growing even past the limit, so once take fails, every later call on the
    // same budget fails too.
    m_unpacked += bytes;
    return m_unpacked <= m_limits.maxBytes;
}

bool UnpackBudget::ratioAllows(qint64 packed, qint64 unpacked) const {
    // With the defaults, 3 MiB from 1 KiB passes under the 4 MiB floor, 150 MiB from 1 MiB passes
    // as under 200 times, and 150 MiB from 100 KiB is refused. A packed size of 0 allows only up
    // to the floor.
    return unpacked <= m_limits.ratioFloor || unpacked <= packed * m_limits.maxRatio;
}

ZipReader::ZipReader() = default;

bool ZipReader::startsLikeZip(const FileName& path) {
    // O_NONBLOCK keeps a pipe from holding the open, and fstat then makes sure only a regular file
    // is read.
    const int fd = ::open(path.bytes().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    char head[4] = {};
    // The first four bytes must be "PK" followed by 3,4 or by 5,6: the start of a member, or the
    // end record of an archive with no members.
    const bool zip = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::read(fd, head, 4) == 4 &&
                     head[0] == 'P' && head[1] == 'K' &&
                     ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
    ::close(fd);
    return zip;
}

ZipReader::~ZipReader() {
    // zip_discard closes the archive without writing anything back.
    if (m_archive)
        zip_discard(m_archive);
}

Result ZipReader::openFile(const FileName& path, const UnpackLimits& limits) {
    // O_NONBLOCK: a named pipe must not hold the open; it is refused below.
    const int fd = ::open(path.bytes().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Result::failure(
            QStringLiteral("開けません (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Result::failure(QStringLiteral("通常のファイルではありません"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The tail is the last min(size, 65633) bytes; a file of 1000 bytes is read whole, from offset
    // 0.
    QByteArray tail(qsizetype(std::min<off_t>(status.st_size, EndSearchBytes)), '\0');
    const off_t tailStart = status.st_size - off_t(tail.size());
    // A short read also counts as a failure, so declaredMembers never sees zero-filled bytes in
    // place of file bytes.
    if (::pread(fd, tail.data(), size_t(tail.size()), tailStart) != ssize_t(tail.size())) {
        ::close(fd);
        return Result::failure(
            QStringLiteral("読み込めません (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (Result counted = checkMemberCount(tail, limits); !counted) {
        ::close(fd);
        return counted;
    }
    int error = 0;
    // On success libzip owns the descriptor and closes it with the archive; ZIP_CHECKCONS asks
    // libzip for its stricter consistency checks.
    zip* archive = zip_fdopen(fd, ZIP_CHECKCONS, &error);
    if (!archive)
        ::close(fd); // zip_fdopen leaves the descriptor to the caller when it fails
    return checkOpened(archive, error, limits);
}

Result ZipReader::openBytes(const QByteArray& bytes, const UnpackLimits& limits) {
    // Only the last EndSearchBytes of the buffer are searched, or all of it when it is smaller.
    if (Result counted =
            checkMemberCount(QByteArrayView(bytes).last(std::min(bytes.size(), EndSearchBytes)), limits);
        !counted)
        return counted;
    zip_error_t sourceError;
    zip_error_init(&sourceError);
    // With freep 0 the source reads `bytes` in place and never frees it, which is why the bytes
    // must outlive the reader.
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &sourceError);
    // The source's error code is kept in case no source was made; once a source exists, the open's
    // code replaces it.
    int error = zip_error_code_zip(&sourceError);
    zip_error_fini(&sourceError);
    zip* archive = nullptr;
    if (source) {
        zip_error_t openError;
        zip_error_init(&openError);
        archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &openError);
        error = zip_error_code_zip(&openError);
        zip_error_fini(&openError);
        // A source that failed to open still belongs to the caller, so it is freed here.
        if (!archive)
            zip_source_free(source);
    }
    return checkOpened(archive, error, limits);
}

Result ZipReader::checkOpened(zip* archive, int error, const UnpackLimits& limits) {
    if (!archive)
        return Result::failure(QStringLiteral("ZIP として読めません (%1)").arg(zipErrorText(error)));
    // Stored before the count check, so an archive refused here is still discarded by the
    // destructor.
    m_archive = archive;
    // An end record the check above could not read leaves the count to be checked here.
    if (zip_get_num_entries(m_archive, 0) > limits.maxMembers)
        return Result::failure(
            QStringLiteral("ZIP の中のファイルが多すぎます (%1 個まで)").arg(limits.maxMembers));
    return Result::success();
}

bool ZipReader::contains(const char* name) const {
    return m_archive && zip_name_locate(m_archive, name, 0) >= 0;
}

Result ZipReader::read(const char* name, UnpackBudget& budget, QByteArray& bytes) const {
    bytes.clear();
    // A missing name gives a negative index, which is caught together with a failed stat.
    const zip_int64_t index = zip_name_locate(m_archive, name, 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0)
        return Result::failure(QStringLiteral("%1 がありません").arg(QString::fromUtf8(name)));
    const UnpackLimits& limits = budget.limits();
    // What the archive claims is checked first, so that a bomb that says what it is costs nothing.
    if ((stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE) &&
        (stat.size > zip_uint64_t(limits.maxBytes) ||
         !budget.ratioAllows(qint64(stat.comp_size), qint64(stat.size))))
        return Result::failure(bombMessage(name, limits));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return Result::failure(QStringLiteral("%1 は暗号化されています").arg(QString::fromUtf8(name)));
    zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file)
        return Result::failure(QStringLiteral("%1 を展開できません (%2)")
                                   .arg(QString::fromUtf8(name), QString::fromUtf8(zip_strerror(m_archive))));
    // An unknown packed size is taken as 0, which limits this member to the ratio floor.
    const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : 0;
    Result result = Result::success();
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            result = Result::failure(
                QStringLiteral("%1 を展開できません (%2)")
                    .arg(QString::fromUtf8(name), QString::fromUtf8(zip_file_strerror(file))));
            break;
        }
        if (got == 0)
            break;
        total += got;
        // Each chunk is charged to the shared budget, and the ratio is checked on this member's
        // running total, before the chunk is appended, so a refused chunk never reaches `bytes`.
        if (!budget.take(got) || !budget.ratioAllows(packed, total)) {
            result = Result::failure(bombMessage(name, limits));
            break;
        }
        bytes.append(buffer, qsizetype(got));
    }
    zip_fclose(file);
    // Partial content from a failed read is dropped, so a failure always leaves `bytes` empty.
    if (!result)
        bytes.clear();
    return result;
}

Result writeZip(const std::vector<std::pair<QString, QByteArray>>& members, QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that the new archive is written into.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        if (target)
            zip_source_free(target);
        return Result::failure(QStringLiteral("ZIP を作れません (%1)").arg(text));
    }
    zip_error_fini(&error);
    // The extra reference keeps zip_close from freeing the buffer that holds the finished archive;
    // the fail lambda and the end of the function release it.
    zip_source_keep(target); // the archive's bytes stay in it after the archive is closed
    const auto fail = [&](const QString& text) {
        zip_discard(archive);
        zip_source_free(target);
        return Result::failure(QStringLiteral("ZIP を作れません (%1)").arg(text));
    };
    for (const auto& [name, content] : members) {
        zip_source_t* source =
            zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller and is freed here.
            if (source)
                zip_source_free(source);
            return fail(QString::fromUtf8(zip_strerror(archive)));
        }
        // Compression level 0 asks libzip for its default deflate level.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0)
        return fail(QString::fromUtf8(zip_strerror(archive)));
    bytes.clear();
    bool copied = zip_source_open(target) == 0;
    if (copied) {
        char buffer[64 * 1024];
        zip_int64_t got = 0;
        while ((got = zip_source_read(target, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(got));
        // The read loop ends on 0 at the end of the data or on a negative count on error; only a
        // clean end counts as copied.
        copied = got == 0;
        zip_source_close(target);
    }
    // Drops the reference taken by zip_source_keep, which frees the buffer.
    zip_source_free(target);
    if (!copied)
        return Result::failure(QStringLiteral("ZIP を作れません"));
    return Result::success();
}

} // namespace zelk
