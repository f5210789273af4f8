// Archives written and read back, and members refused when they unpack past the limits.

#include "tools/ZipArchive.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;
using namespace Qt::StringLiterals;

// Each test builds an archive in memory with writeZip, then opens it with a ZipReader under
// UnpackLimits and reads members against an UnpackBudget; a refusal shows up as a false Result
// whose message the tests check.
class ZipArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip();
    void limits_data();
    void limits();
    void budgetSpansReads();
    void memberCount_data();
    void memberCount();
    void notAnArchive();
};

namespace {

// The fixed seed 7 gives the same bytes for the same size on every run, and random bytes barely
// compress, so these members stay far from any compression-ratio check.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// A failed write ends the whole test program through qFatal, so every caller may assume it holds a
// complete archive.
QByteArray archiveOf(const std::vector<std::pair<QString, QByteArray>>& members) {
    QByteArray bytes;
    const Result written = writeZip(members, bytes);
    if (!written)
        qFatal("%s", qPrintable(written.message()));
    return bytes;
}

} // namespace

void ZipArchiveTest::roundTrip() {
    const std::vector<std::pair<QString, QByteArray>> members{
        {u"collection.anki2"_s, randomBytes(100000)}, {u"media"_s, "{}"}, {u"単語.txt"_s, "猫"_ba}};
    const QByteArray archive = archiveOf(members);
    // "PK\x03\x04" is the ZIP local file header signature, so the first member's header must start
    // the bytes.
    QVERIFY(archive.startsWith("PK\x03\x04"));
    ZipReader reader;
    QVERIFY(reader.openBytes(archive, {}));
    // One budget is shared by all three reads, so the default limits must allow their total of
    // about 100 KB.
    UnpackBudget budget{UnpackLimits{}};
    for (const auto& [name, content] : members) {
        QByteArray read;
        const Result result = reader.read(name.toUtf8().constData(), budget, read);
        QVERIFY2(result, qPrintable(result.message()));
        QCOMPARE(read, content);
    }
    // The name differs from a written one only by a trailing digit, so contains must match whole
    // names, not prefixes.
    QVERIFY(!reader.contains("collection.anki21"));
}

void ZipArchiveTest::limits_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<qint64>("ratioFloor");
    QTest::addColumn<bool>("refused");

    // mb is 1 << 20 = 1048576 bytes.
    const qint64 mb = 1 << 20;
    // The rows expect the ratio to be judged only once the unpacked size passes ratioFloor: 524288
    // zeros stay under a 1 MiB floor and pass, 2 MiB of zeros go past it and are refused, while 2
    // MiB of random bytes barely compress and pass.
    QTest::newRow("zeros within the limits") << QByteArray(mb / 2, '\0') << 4 * mb << mb << false;
    // With maxBytes equal to the content size the read passes, so the size limit is inclusive; one
    // byte more is refused on the next row.
    QTest::newRow("exactly the size limit") << randomBytes(mb) << mb << mb << false;
    QTest::newRow("one byte past the size limit") << randomBytes(mb + 1) << mb << 4 * mb << true;
    QTest::newRow("zeros past the ratio floor") << QByteArray(2 * mb, '\0') << 4 * mb << mb << true;
    QTest::newRow("random bytes past the ratio floor") << randomBytes(2 * mb) << 4 * mb << mb << false;
}

void ZipArchiveTest::limits() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, maxBytes);
    QFETCH(qint64, ratioFloor);
    QFETCH(bool, refused);
    const QByteArray archive = archiveOf({{u"collection.anki2"_s, content}});
    UnpackLimits limits;
    limits.maxBytes = maxBytes;
    limits.ratioFloor = ratioFloor;
    ZipReader reader;
    // Opening succeeds in every row, so any refusal here comes from the read itself.
    QVERIFY(reader.openBytes(archive, limits));
    UnpackBudget budget(limits);
    QByteArray read;
    const Result result = reader.read("collection.anki2", budget, read);
    QCOMPARE(!result, refused);
    if (refused) {
        // A refused read must leave the output empty rather than hold a partial member.
        QVERIFY2(result.message().contains(u"ZIP 爆弾"), qPrintable(result.message()));
        QVERIFY(read.isEmpty());
    } else {
        QCOMPARE(read, content);
    }
}

// Each member is 600000 bytes, under the 1048576 limit, but together they make 1200000; passing
// the same budget to both reads makes the second one fail.
void ZipArchiveTest::budgetSpansReads() {
    // Two members that each fit, but not both: the total is bounded too.
    const QByteArray archive = archiveOf({{u"a"_s, randomBytes(600000)}, {u"b"_s, randomBytes(600000)}});
    UnpackLimits limits;
    limits.maxBytes = 1 << 20;
    ZipReader reader;
    QVERIFY(reader.openBytes(archive, limits));
    UnpackBudget budget(limits);
    QByteArray read;
    QVERIFY(reader.read("a", budget, read));
    QVERIFY(!reader.read("b", budget, read));
}

// An end record that declares `count` members (in its ZIP64 form when `zip64`), after `before`.
QByteArray endRecord(quint64 count, bool zip64, const QByteArray& before = {}) {
    // Writes value in size little-endian bytes; little(45, 2) gives 0x2D 0x00.
    const auto little = [](quint64 value, int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
        return bytes;
    };
    QByteArray bytes = before;
    if (zip64) {
        // The ZIP64 end record: signature, record size 44, versions 45, disk numbers, the count
        // twice, then zero directory size and offset; the locator after it names offset 0 and one
        // disk.
        bytes += "PK\x06\x06"_ba + little(44, 8) + little(45, 2) + little(45, 2) + little(0, 8) +
                 little(count, 8) + little(count, 8) + little(0, 8) + little(0, 8);
        bytes += "PK\x06\x07"_ba + little(0, 4) + little(0, 8) + little(1, 4);
    }
    // The classic end record stores each count in 2 bytes, so ZIP64 sets them to 0xFFFF and leaves
    // the real count to the ZIP64 record.
    return bytes + "PK\x05\x06"_ba + little(0, 4) + little(zip64 ? 0xFFFF : count, 2) +
           little(zip64 ? 0xFFFF : count, 2) + little(0, 8) + little(0, 2);
}

void ZipArchiveTest::memberCount_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<qint64>("maxMembers");
    QTest::addColumn<bool>("refused");

    // Three members pass with maxMembers 3 and are refused with 2, so the member limit is
    // inclusive.
    const QByteArray three = archiveOf({{u"a"_s, "1"}, {u"b"_s, "2"}, {u"c"_s, "3"}});
    QTest::newRow("as many as allowed") << three << qint64(3) << false;
    QTest::newRow("one more than allowed") << three << qint64(2) << true;
    // Only an end record: the count is refused before the archive is read any further.
    QTest::newRow("end record of many members") << endRecord(65534, false) << qint64(1000) << true;
    QTest::newRow("ZIP64 end record of a billion members")
        << endRecord(1000000000, true, "some bytes"_ba) << qint64(1000) << true;
    // 70000 filler bytes come before the record, more than the 65535 a ZIP comment can hold; the
    // count must still be refused.
    QTest::newRow("end record behind a comment-sized tail")
        << endRecord(65534, false, QByteArray(70000, 'x')) << qint64(1000) << true;
}

// Each archive is read both from a file and from memory, and both paths must agree on refusing it.
void ZipArchiveTest::memberCount() {
    QFETCH(QByteArray, archive);
    QFETCH(qint64, maxMembers);
    QFETCH(bool, refused);
    UnpackLimits limits;
    limits.maxMembers = maxMembers;
    QTemporaryDir folder;
    QFile file(folder.filePath(u"package.apkg"_s));
    // The write must cover every byte, or openFile would see a different archive than openBytes.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size());
    file.close();
    for (const bool fromFile : {false, true}) {
        ZipReader reader;
        const Result opened =
            fromFile ? reader.openFile(file.fileName(), limits) : reader.openBytes(archive, limits);
        QCOMPARE(!opened, refused);
        if (refused)
            QVERIFY2(opened.message().startsWith(u"ZIP の中のファイルが多すぎます"),
                     qPrintable(opened.message()));
    }
}

// Text that is not a ZIP is refused at opening, with default limits, before any member is read.
void ZipArchiveTest::notAnArchive() {
    ZipReader reader;
    const QByteArray text = "apple,りんご\n"_ba;
    const Result opened = reader.openBytes(text, {});
    QVERIFY(!opened);
    QVERIFY2(opened.message().startsWith(u"ZIP として読めません"), qPrintable(opened.message()));
}

QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "tst_ziparchive.moc"
