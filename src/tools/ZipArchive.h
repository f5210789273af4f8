#pragma once

#include "core/FileName.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

struct zip;

namespace zelk {

// How much a member of an untrusted archive may unpack to. A member that unpacks past `maxBytes`,
// or past `ratioFloor` bytes at more than `maxRatio` times its packed size, is refused as a ZIP
// bomb; the unpacked bytes are counted as they come, whatever the archive claims.
struct UnpackLimits {
    qint64 maxBytes = 256LL << 20;
    qint64 ratioFloor = 4LL << 20;
    qint64 maxRatio = 200;
    // Members of the archive; a package of many pictures and sounds holds tens of thousands.
    qint64 maxMembers = 500000;
};

// The limits of one unpacking, shared by the steps that unpack after each other (the archive's
// member, then the compressed database inside it), so that their total stays bounded too.
class UnpackBudget {
public:
    explicit UnpackBudget(UnpackLimits limits) : m_limits(limits) {}
    // Counts `bytes` more unpacked bytes; false once the total is over the limit.
    bool take(qint64 bytes);
    // Whether one step may unpack `packed` bytes to `unpacked` bytes (so far).
    bool ratioAllows(qint64 packed, qint64 unpacked) const;
    const UnpackLimits& limits() const { return m_limits; }

private:
    UnpackLimits m_limits;
    qint64 m_unpacked = 0;
};

// A ZIP archive read from a file or from memory, one member at a time.
class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Whether the regular file at `path` starts as a ZIP archive does.
    static bool startsLikeZip(const FileName& path);

    // Opens the regular file at `path` (a device, a pipe or a folder is refused).
    Result openFile(const FileName& path, const UnpackLimits& limits);
    // Opens an archive held in memory; `bytes` must outlive the reader.
    Result openBytes(const QByteArray& bytes, const UnpackLimits& limits);

    bool contains(const char* name) const;
    // The whole member `name`, counted against `budget`.
    Result read(const char* name, UnpackBudget& budget, QByteArray& bytes) const;

private:
    Result checkOpened(zip* archive, int error, const UnpackLimits& limits);

    zip* m_archive = nullptr;
};

// The bytes of a ZIP archive holding `members` (name and content), each compressed.
Result writeZip(const std::vector<std::pair<QString, QByteArray>>& members, QByteArray& bytes);

} // namespace zelk
