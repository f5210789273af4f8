// Any bytes as a flash-card package for import: the archive, the database inside it and the
// notes' texts. Bytes that do not start as a ZIP are taken for the collection database itself
// and packed as one, so that the database reading is reached too. Besides crashing, a pair that
// breaks the data file's rules stops the run.

#include "tools/ImportPairs.h"
#include "tools/PackageImport.h"
#include "tools/PackageReader.h"
#include "tools/ZipArchive.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char* rule) {
    if (!condition) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

bool fitsDataFile(const QString& text) {
    for (const QChar c : text)
        if (c == u'"' || c < u' ')
            return false;
    return !text.startsWith(u' ') && !text.endsWith(u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelk;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.startsWith("PK")) {
        QByteArray packed;
        if (!writeZip({{QStringLiteral("collection.anki2"), bytes}}, packed))
            return 0;
        bytes = packed;
    }
    // Small limits, so that a bomb is found as one rather than as the fuzzer's memory limit.
    UnpackLimits limits;
    limits.maxBytes = 16 << 20;
    limits.ratioFloor = 1 << 20;
    PackageReader reader;
    if (!reader.openBytes(bytes, limits))
        return 0;
    for (const PackageChoice& choice :
         {PackageChoice{},
          PackageChoice{{QStringLiteral("Front"), QStringLiteral("Back")}, QStringLiteral("Default")}}) {
        ImportPairs pairs;
        QStringList placeNames;
        if (!importPackage(reader, choice, pairs, placeNames))
            continue;
        require(pairs.pairs().size() <= ImportPairs::MaxPairs, "no more pairs than one import takes");
        for (const ImportPair& pair : pairs.pairs()) {
            require(fitsDataFile(pair.question) && fitsDataFile(pair.answer), "pairs fit a data file");
            require(pair.place >= 1 && pair.place <= placeNames.size(), "every pair names its note");
            require(pair.run >= 0 && pair.run < std::max<qsizetype>(1, pairs.runTitles.size()),
                    "every pair belongs to a run");
        }
    }
    return 0;
}
