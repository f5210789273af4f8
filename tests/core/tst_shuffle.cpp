// The shuffle: the ten pairs of a data file's first page put into a drawn order through kpri.da0,
// renamed to kpri.da1, and reloaded into a study window's table.

#include "core/Cp932.h"
#include "core/DataFolder.h"
#include "core/DataLoader.h"
#include "core/Shuffle.h"
#include "core/WorkingPlace.h"
#include "support/ChildProcess.h"
#include "support/CoreTestSupport.h"
#include "support/PlantedFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelk;
using namespace zelk::test;

using Permutation = std::array<int, 10>;
// Registers the ten-number array with Qt's meta-type system so that data-driven rows can carry a
// Permutation through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Permutation)

namespace {

// The data file's name in the test folder. Most folder listings expect exactly this name beside
// the working copy.
const QString DataName = QStringLiteral("a.dat");

// The shuffle's result for data lines (1-based numbering in `perm`): the header, the questions
// and the answers in the drawn order, each line + CR LF.
QByteArray expectedResult(const QStringList& lines, const Permutation& perm) {
    QStringList out = lines.mid(0, 3);
    for (int r : perm)
        out << lines.at(r - 1);
    for (int r : perm)
        out << lines.at(r + 10 - 1);
    return crlfLines(out);
}

// The scratch file's text after the picks of `questions` positions and `answers` positions.
QByteArray picked(const QStringList& lines, const Permutation& perm, int questions, int answers) {
    // Unlike the result, the scratch file holds no header. It holds only the picked questions and
    // then the picked answers, one per line.
    QStringList out;
    // With questions = 10 and answers = 5, this yields all ten question lines and the first five
    // answer lines, which is what a failure at the sixth answer pick leaves behind.
    for (int k = 0; k < questions; ++k)
        out << lines.at(perm[k] - 1);
    for (int k = 0; k < answers; ++k)
        out << lines.at(perm[k] + 10 - 1);
    return crlfLines(out);
}

// Gives a path's permission bits, including the set-id and sticky bits, or 0 when stat fails. stat
// follows links, so a link reports its target's mode.
unsigned modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Passes every call through to the real clock-seeded generator and counts re-seeds and numbers
// taken. This lets the evenness test check how many numbers each position costs.
class CountingRandom final : public RandomSource {
public:
    void reseed() override {
        ++reseeds;
        m_real.reseed();
    }
    double next() override {
        ++draws;
        return m_real.next();
    }
    int reseeds = 0;
    long long draws = 0;

private:
    ClockSeededRandom m_real;
};

} // namespace

// QtTest runs init before and cleanup after each private slot, so every test function starts with
// a fresh folder, a fresh cache and a new descriptor baseline.
class ShuffleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void forcedOrder_data();
    void forcedOrder();
    void drawRule_data();
    void drawRule();
    void reseedOncePerPosition();
    void onlyFirstPageOfTwo();
    void commaLineCarriedWhole();
    void twentyTwoLines();
    void twoLines();
    void otherLineEnds_data();
    void otherLineEnds();
    void codePage932Name();
    void noWorkingCopy();
    void noFileSelected();
    void oldScratchFileRemoved();
    void plantedNamesAreNeverWrittenThrough_data();
    void plantedNamesAreNeverWrittenThrough();
    void scratchSwappedForLinkMidway();
    void scratchFileCannotBeWritten();
    void unusableFiles_data();
    void unusableFiles();
    void workingFilesWhereTheFolderTakesNone_data();
    void workingFilesWhereTheFolderTakesNone();
    void shuffleTwice();
    void reload();
    void reloadWithoutWorkingCopy();
    void drawsAreEven();

private:
    // Joins a bare name onto the per-test folder with a slash.
    QString path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    // A data file and the working copy that a load in the folder would have left.
    void prepare(const QStringList& lines);

    // Held by pointer so that init can make a new temporary folder for each test and cleanup can
    // delete it by resetting.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    // The learner's cache ($XDG_CACHE_HOME), which the learner run by runInChild owns.
    std::unique_ptr<QTemporaryDir> m_cache;
    // The number of open descriptors when init finished. cleanup compares against it to catch a
    // file the shuffle left open.
    int m_descriptors = 0;
};

void ShuffleTest::init() {
    // Each test function gets its own empty folder, so files from one test never reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path();
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    // Hands the cache folder to the user that child runs become, mode 0700. That user can then
    // make its private working place under XDG_CACHE_HOME.
    QVERIFY(handToChildUser(m_cache->path(), 0700));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache->path()));
    // Taken last in init, so whatever the setup itself opened is already part of the baseline.
    m_descriptors = openDescriptorCount();
}

void ShuffleTest::cleanup() {
    // Whatever happened, the shuffle leaves no file open.
    QCOMPARE(openDescriptorCount(), m_descriptors);
    // A failed QVERIFY returns from the test before the test restores a folder it made read-only
    // or sticky. Giving the owner full rights again lets the temporary folder be deleted.
    if (QFileInfo(m_folder).exists())
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
    m_cache.reset();
    // Leaves no cache override for code that runs outside these tests.
    qunsetenv("XDG_CACHE_HOME");
}

void ShuffleTest::codePage932Name() {
    // 第1課.dat as a Japanese Windows archive unpacks it: read by its own bytes, shown as text.
    const FileName name = FileName::fromBytes("\x91\xe6"
                                              "1\x89\xdb.dat");
    // Builds the full path from the folder and the name's raw bytes, not from decoded text.
    const FileName dataFile = FileName::inFolder(m_folder, name);
    const QStringList lines = pageTexts(QStringLiteral("課"));
    writeBytes(dataFile, crlfLines(lines));
    // Removes the file by its raw bytes on every exit, including the early return of a failed
    // check.
    const auto removeFile = qScopeGuard([&dataFile] { ::unlink(dataFile.bytes().constData()); });
    // A load leaves the page's text plus one empty line as the working copy. The shuffle needs
    // such a copy to exist.
    writeBytes(path(workingCopyName()), crlfLines(lines) + "\r\n");
    const Permutation perm{13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
    ScriptedRandom random(ScriptedRandom::forPermutation(perm));
    RecordingBoxes boxes;

    // The name goes in as bytes, so the data file has to be opened by those same bytes for the
    // shuffle to succeed.
    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, name, random, boxes);

    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    QCOMPARE(outcome.result, expectedResult(lines, perm));
    QCOMPARE(readBytes(path(workingCopyName())), outcome.result + "\r\n");
    // Reading the data file back unchanged shows the shuffle only read it.
    QCOMPARE(readBytes(dataFile), crlfLines(lines));
    // The name box shows the decoded text, not the raw bytes.
    QCOMPARE(boxes.fileName, QStringLiteral("第1課.dat"));
}

void ShuffleTest::prepare(const QStringList& lines) {
    // The working copy gets one extra CR LF, an empty last line, as after a load. Without it the
    // shuffle stops at step 2.
    writeBytes(path(DataName), crlfLines(lines));
    writeBytes(path(workingCopyName()), crlfLines(lines) + "\r\n");
}

void ShuffleTest::forcedOrder_data() {
    QTest::addColumn<Permutation>("perm");
    // Each row holds the ten numbers 4 to 13 exactly once. The identity row must reproduce the
    // page unchanged.
    QTest::newRow("identity") << Permutation{4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    QTest::newRow("reversed") << Permutation{13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
    QTest::newRow("mixed") << Permutation{9, 4, 13, 6, 11, 5, 12, 7, 10, 8};
    // A single swap checks that only the first pair, with its answer, moves.
    QTest::newRow("one swap") << Permutation{5, 4, 6, 7, 8, 9, 10, 11, 12, 13};
}

void ShuffleTest::forcedOrder() {
    QFETCH(Permutation, perm);
    QStringList lines = pageTexts(QStringLiteral("歌"));
    // The header's comma must survive the shuffle as part of one line, not be split.
    lines[0] = QStringLiteral("題名,その1"); // header lines are carried whole too
    prepare(lines);
    // The scripted values are chosen so that every draw is accepted on the first try and the ten
    // draws equal perm.
    ScriptedRandom random(ScriptedRandom::forPermutation(perm));
    RecordingBoxes boxes;

    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);

    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    QCOMPARE(outcome.drawn, perm);
    // If the script had run out, the shuffle would have asked for more numbers than the order
    // needs.
    QVERIFY(!random.ranOut);
    const QByteArray result = expectedResult(lines, perm);
    QCOMPARE(outcome.result, result);
    // kpri.da1: the 23 lines and one empty line; no scratch file is left.
    QCOMPARE(readBytes(path(workingCopyName())), result + "\r\n");
    // Exactly two entries show that the scratch file was renamed away into kpri.da1 and no other
    // file was made.
    QCOMPARE(entries(m_folder), (QStringList{DataName, workingCopyName()}));
    QCOMPARE(readBytes(path(DataName)), crlfLines(lines));
    // Pair i stays together: line 3 + k of the result is line r, line 13 + k is line r + 10.
    const QByteArrayList resultLines = result.split('\n');
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(resultLines.at(3 + k - 1), sjis(lines.at(perm[k - 1] - 1)) + '\r');
        QCOMPARE(resultLines.at(13 + k - 1), sjis(lines.at(perm[k - 1] + 10 - 1)) + '\r');
    }
    // The boxes end holding the result and the selected name; 21 openings each wrote the name.
    QCOMPARE(boxes.buffer, result);
    QCOMPARE(boxes.fileName, DataName);
    QCOMPARE(boxes.steps.count(QStringLiteral("name ") + DataName), 21);
}

void ShuffleTest::drawRule_data() {
    // Numbers already drawn at earlier positions, which a new draw must not repeat.
    QTest::addColumn<QList<int>>("before");
    // The values the scripted generator returns, in order. Each value taken counts as one draw.
    QTest::addColumn<QList<double>>("script");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("taken"); // numbers taken from the generator

    // The rows bear out that a value times 100, with the fraction dropped, gives the candidate.
    // Here 0.04 gives 4 and is accepted on the first value.
    QTest::newRow("4 is the lowest") << QList<int>{} << QList<double>{0.04} << 4 << 1;
    // 0.1399999 times 100 is 13.99999, which gives 13, still inside 4 to 13.
    QTest::newRow("13 is the highest") << QList<int>{} << QList<double>{0.1399999} << 13 << 1;
    QTest::newRow("below 4 drawn again")
        << QList<int>{} << QList<double>{0.0, 0.01, 0.0399999, 0.065} << 6 << 4;
    QTest::newRow("above 13 drawn again")
        << QList<int>{} << QList<double>{0.14, 0.5, 0.9999999, 0.075} << 7 << 4;
    QTest::newRow("a repeat drawn again")
        << QList<int>{7, 9} << QList<double>{0.075, 0.095, 0.079, 0.085} << 8 << 4;
    QTest::newRow("last free number") << QList<int>{4, 5, 6, 7, 8, 9, 10, 11, 12}
                                      << QList<double>{0.045, 0.125, 0.99, 0.03, 0.135} << 13 << 5;
    QTest::newRow("0 rejected after a first draw")
        << QList<int>{4} << QList<double>{0.0, 0.045, 0.055} << 5 << 3;
}

void ShuffleTest::drawRule() {
    QFETCH(QList<int>, before);
    QFETCH(QList<double>, script);
    ScriptedRandom random(std::vector<double>(script.begin(), script.end()));
    // Passes the earlier draws as a pointer and a count. The draw compares against that many
    // numbers only.
    const int drawn = drawLineNumber(random, before.constData(), int(before.size()));
    QTEST(drawn, "drawn");
    // Every rejected candidate costs exactly one more value from the generator, with none skipped
    // or read ahead.
    QTEST(random.draws, "taken");
    QCOMPARE(random.reseeds, 0); // the draw itself never re-seeds
    QVERIFY(!random.ranOut);
}

void ShuffleTest::reseedOncePerPosition() {
    prepare(pageTexts(QStringLiteral("x")));
    // forCandidate gives the scripted value that yields the given candidate number.
    const auto c = ScriptedRandom::forCandidate;
    // Position 1: two rejects; position 2: a repeat of r1; position 3: 0, 99, a repeat; the rest at once.
    ScriptedRandom random({c(2), c(50), c(7),        //
                           c(7), c(4),               //
                           c(0), c(99), c(4), c(13), //
                           c(5), c(6), c(8), c(9), c(10), c(11), c(12)});
    RecordingBoxes boxes;
    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);
    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    QCOMPARE(outcome.drawn, (Permutation{7, 4, 13, 5, 6, 8, 9, 10, 11, 12}));
    // One re-seed per position, ten in all, however many values a position needs.
    QCOMPARE(random.reseeds, 10);
    // R is a re-seed and N a value taken. Each position starts with exactly one R and takes as
    // many N as its draws, for example three N when 2 and 50 are rejected before 7.
    QCOMPARE(random.log, QStringLiteral("RNNN"
                                        "RNN"
                                        "RNNNN"
                                        "RN"
                                        "RN"
                                        "RN"
                                        "RN"
                                        "RN"
                                        "RN"
                                        "RN"));
    QVERIFY(!random.ranOut);
}

void ShuffleTest::onlyFirstPageOfTwo() {
    // Two pages of 23 lines each. Only the first page takes part in the shuffle.
    const QStringList lines = pageTexts(QStringLiteral("一")) + pageTexts(QStringLiteral("二"));
    prepare(lines);
    // Two days back, so any write to the data file during the shuffle would show as a clearly
    // newer modification time.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        QFile file(path(DataName));
        // setFileTime acts only on an open file, so the file is opened and then closed at the end
        // of this block.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    // Read back after setting, because the file system may store the time more coarsely than it
    // was given.
    const QDateTime modified = QFileInfo(path(DataName)).lastModified();
    const Permutation perm{6, 8, 4, 13, 12, 5, 7, 11, 10, 9};
    ScriptedRandom random(ScriptedRandom::forPermutation(perm));
    RecordingBoxes boxes;

    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);

    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    QCOMPARE(readBytes(path(workingCopyName())), expectedResult(lines, perm) + "\r\n");
    // The second page's texts contain 二, so its absence shows that no second-page line reached the
    // working copy.
    QVERIFY(!readBytes(path(workingCopyName())).contains(sjis(QStringLiteral("二"))));
    // The data file is never written.
    QCOMPARE(readBytes(path(DataName)), crlfLines(lines));
    QCOMPARE(QFileInfo(path(DataName)).lastModified(), modified);
}

void ShuffleTest::commaLineCarriedWhole() {
    QStringList lines = pageTexts(QStringLiteral("c"));
    lines[4] = QStringLiteral("前,後"); // question 2, line 5
    prepare(lines);
    const Permutation perm{8, 5, 4, 6, 7, 9, 10, 11, 12, 13};
    ScriptedRandom random(ScriptedRandom::forPermutation(perm));
    RecordingBoxes boxes;
    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);
    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    // The shuffle copies the line with its comma intact, between two CR LF.
    QVERIFY(outcome.result.contains(sjis(QStringLiteral("\r\n前,後\r\n"))));

    // The reload splits it as a load of the result would.
    auto reloaded = std::make_unique<PageTable>();
    // Stale text in every field shows which fields the reload actually overwrote.
    fillWithOldText(*reloaded);
    RecordingWindow window(*reloaded);
    QVERIFY(reloadShuffled(*reloaded, m_folder, outcome.result, window).ok);

    // The result is loaded in a separate folder, so this comparison load cannot disturb the data
    // folder's working copy.
    QTemporaryDir other;
    QVERIFY(other.isValid());
    writeBytes(other.filePath(QStringLiteral("result.dat")), outcome.result + "\r\n");
    auto loaded = std::make_unique<PageTable>();
    fillWithOldText(*loaded);
    SilentWindow silent;
    QVERIFY(loaddata(*loaded, other.path(), QStringLiteral("result.dat"), silent).ok());

    // The reload must split fields and pages exactly as an ordinary load of the same text does.
    QCOMPARE(reloaded->pageCount(), loaded->pageCount());
    QCOMPARE(reloaded->pageCount(), 2);
    for (int p = 1; p <= 2; ++p)
        for (int f = 1; f <= CardPage::FieldCount; ++f)
            QCOMPARE(reloaded->page(p).field(f), loaded->page(p).field(f));
    QCOMPARE(Cp932::decode(reloaded->page(1).field(CardPage::questionField(2))), QStringLiteral("前"));
    QCOMPARE(Cp932::decode(reloaded->page(1).field(CardPage::questionField(3))), QStringLiteral("後"));
    QCOMPARE(Cp932::decode(reloaded->page(2).field(1)), QStringLiteral("c答10"));
}

void ShuffleTest::twentyTwoLines() {
    const QStringList lines = pageTexts(QStringLiteral("t")).mid(0, 22);
    prepare(lines);
    // Position 6 draws 13, whose answer would be line 23.
    const Permutation perm{5, 9, 4, 12, 7, 13, 6, 8, 11, 10};
    ScriptedRandom random(ScriptedRandom::forPermutation(perm));
    RecordingBoxes boxes;

    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);

    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.failure.startsWith(QStringLiteral("step 5")), qPrintable(outcome.failure));
    // The working copy is gone and no rename took place, so a failed shuffle leaves no kpri.da1.
    QVERIFY(!QFile::exists(path(workingCopyName())));
    // The scratch file keeps what was appended before the failure: ten questions and five answers.
    QCOMPARE(readBytes(path(scratchFileName())), picked(lines, perm, 10, 5));
}

void ShuffleTest::twoLines() {
    // Only two lines, fewer than the header alone needs.
    prepare(pageTexts(QStringLiteral("s")).mid(0, 2));
    ScriptedRandom random;
    RecordingBoxes boxes;

    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);

    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.failure.startsWith(QStringLiteral("step 3")), qPrintable(outcome.failure));
    QCOMPARE(entries(m_folder), QStringList{DataName}); // kpri.da1 gone, no kpri.da0
    // The failure comes before any text reaches the buffer box and before the first draw.
    QVERIFY(!boxes.bufferTouched);
    QCOMPARE(boxes.fileName, DataName);
    QCOMPARE(random.draws, 0);
}

void ShuffleTest::otherLineEnds_data() {
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("LF, code page 932") << QByteArray("\n") << false << false;
    // A lone CR must count as a line end, just like LF.
    QTest::newRow("lone CR, code page 932") << QByteArray("\r") << false << false;
    // LF followed by CR must count as one line end, not two with an empty line between them.
    QTest::newRow("LF CR, code page 932") << QByteArray("\n\r") << false << false;
    QTest::newRow("LF, UTF-8") << QByteArray("\n") << true << false;
    // The byte-order mark must go before the first header line of the result, not into a field.
    QTest::newRow("CR LF, UTF-8 with byte-order mark") << QByteArray("\r\n") << true << true;
    QTest::newRow("lone CR, UTF-8") << QByteArray("\r") << true << false;
}

void ShuffleTest::otherLineEnds() {
    // Every line end reads as one, as in the loader: the result is the same 23 lines with CR LF,
    // in the file's own bytes, behind the file's byte-order mark if it has one.
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, utf8);
    QFETCH(bool, byteOrderMark);
    const QStringList lines = pageTexts(QStringLiteral("歌"));
    // The UTF-8 byte-order mark.
    const QByteArray mark = byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    QByteArray data = mark;
    QByteArray expected = mark;
    const Permutation perm{9, 4, 13, 6, 11, 5, 12, 7, 10, 8};
    // Each line is encoded in the file's own encoding, so the expected result is made of the same
    // bytes the shuffle copies.
    auto encoded = [&](const QString& text) { return utf8 ? text.toUtf8() : sjis(text); };
    for (const QString& line : lines)
        data += encoded(line) + lineEnd;
    QStringList order = lines.mid(0, 3);
    for (int r : perm)
        order << lines.at(r - 1);
    for (int r : perm)
        order << lines.at(r + 10 - 1);
    for (const QString& line : order)
        expected += encoded(line) + "\r\n";
    writeBytes(path(DataName), data);
    // Writes the working copy a load of these bytes would leave, so the shuffle gets past its
    // check for a working copy.
    writeBytes(path(workingCopyName()), workingCopyBytes(data));
    ScriptedRandom random(ScriptedRandom::forPermutation(perm));
    RecordingBoxes boxes;

    // Left non-const because the same variable takes the reload's outcome afterwards.
    ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);

    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    QCOMPARE(outcome.result, expected);
    QCOMPARE(readBytes(path(workingCopyName())), expected + "\r\n");
    // The data file keeps its own line ends and mark, byte for byte.
    QCOMPARE(readBytes(path(DataName)), data);

    // The reload shows the cards in the file's encoding.
    auto table = std::make_unique<PageTable>();
    RecordingWindow window(*table);
    outcome = reloadShuffled(*table, m_folder, outcome.result, window);
    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    // The text is decoded in the file's encoding, so it compares equal to the original QString for
    // both code page 932 and UTF-8.
    QCOMPARE(table->page(1).text(1), lines.at(0));
    QCOMPARE(table->page(1).text(CardPage::questionField(1)), lines.at(perm[0] - 1));
    QCOMPARE(table->page(1).text(CardPage::answerField(10)), lines.at(perm[9] + 10 - 1));
}

void ShuffleTest::noWorkingCopy() {
    writeBytes(path(DataName), crlfLines(pageTexts(QStringLiteral("n"))));
    // An old scratch file, to show that step 1 removes it even when the shuffle then fails.
    writeBytes(path(scratchFileName()), "left from before\r\n");
    ScriptedRandom random;
    RecordingBoxes boxes;

    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);

    QVERIFY(!outcome.ok);
    // With no working copy, the shuffle stops at step 2.
    QVERIFY2(outcome.failure.startsWith(QStringLiteral("step 2")), qPrintable(outcome.failure));
    // Only the old kpri.da0 has gone; nothing was shown.
    QCOMPARE(entries(m_folder), QStringList{DataName});
    // Neither box was shown anything and no re-seed happened, so the failure came before any
    // picking began.
    QVERIFY(boxes.steps.isEmpty());
    QCOMPARE(random.reseeds, 0);
}

void ShuffleTest::noFileSelected() {
    prepare(pageTexts(QStringLiteral("e")));
    ScriptedRandom random;
    RecordingBoxes boxes;
    // Preset to a pattern so the test can see the shuffle clear the name box when no file is
    // selected.
    boxes.fileName = QStringLiteral("*.DAT");

    // An empty name means no data file was selected. It fails at step 3, like a page that is too
    // short.
    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, QString(), random, boxes);

    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.failure.startsWith(QStringLiteral("step 3")), qPrintable(outcome.failure));
    QCOMPARE(boxes.fileName, QString());
    QVERIFY(!boxes.bufferTouched);
    // The working copy prepared beforehand is gone, so it was removed before step 3 failed.
    QCOMPARE(entries(m_folder), QStringList{DataName});
}

void ShuffleTest::oldScratchFileRemoved() {
    const QStringList lines = pageTexts(QStringLiteral("o"));
    prepare(lines);
    // Stale lines that would show up in the result if the shuffle appended to the old file instead
    // of removing it.
    writeBytes(path(scratchFileName()), "stale line\r\nstale line\r\n");
    // Swaps only the last two pairs.
    const Permutation perm{4, 5, 6, 7, 8, 9, 10, 11, 13, 12};
    ScriptedRandom random(ScriptedRandom::forPermutation(perm));
    RecordingBoxes boxes;
    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);
    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    QCOMPARE(readBytes(path(workingCopyName())), expectedResult(lines, perm) + "\r\n");
    QVERIFY(!QFile::exists(path(scratchFileName())));
}

void ShuffleTest::plantedNamesAreNeverWrittenThrough_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("planted");
    // One row for each working name and each kind of planted entry, such as a link or another
    // user's file.
    for (const QString& name : {scratchFileName(), workingCopyName()})
        for (const QString& kind : plantedKinds())
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(kind)) << name << kind;
}

void ShuffleTest::plantedNamesAreNeverWrittenThrough() {
    // In an unpacked archive or a class folder either working name may hold a link or another
    // user's file: the shuffle clears it and ends with a plain kpri.da1 of the learner's own.
    QFETCH(QString, name);
    QFETCH(QString, planted);
    // Planting a file owned by another user needs root.
    if (needsSecondUser(planted) && !runsAsRoot())
        QSKIP("a second user's files need the tests to run as root");
    PlantedFolder home;
    QVERIFY(home.isValid());
    const QStringList lines = pageTexts(QStringLiteral("l"));
    writeBytes(home.inFolder(DataName), crlfLines(lines));
    // The learner owns the data file, mode 0600. The working copy must end no more open than that.
    QVERIFY(handToChildUser(home.inFolder(DataName), 0600));
    // When the plant takes kpri.da0, a loaded kpri.da1 must still exist, or the shuffle stops at
    // step 2 before it ever meets the plant.
    if (name == scratchFileName()) {
        writeBytes(home.inFolder(workingCopyName()), "loaded\r\n");
        QVERIFY(handToChildUser(home.inFolder(workingCopyName()), 0600));
    }
    QVERIFY(home.plant(planted, name));
    const Permutation perm{13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
    // Runs the shuffle as the learner and gets back the lambda's status: 0 for success, 1 for
    // failure.
    const int status = asLearner([&] {
        ScriptedRandom random(ScriptedRandom::forPermutation(perm));
        RecordingBoxes boxes;
        return shuffleToWorkingCopy(home.folder(), DataName, random, boxes).ok ? 0 : 1;
    });
    QCOMPARE(status, 0);
    // The file the plant pointed at must be unchanged.
    QVERIFY(home.victimUntouched());
    const QString workingCopy = home.inFolder(workingCopyName());
    // The working copy must be a plain file holding the result, not the planted link left in
    // place.
    QVERIFY(!QFileInfo(workingCopy).isSymLink());
    QCOMPARE(readBytes(workingCopy), expectedResult(lines, perm) + "\r\n");
    // No more open than the data file it comes from.
    QCOMPARE(QFileInfo(workingCopy).permissions() & 0x0077, QFileDevice::Permissions());
    // Only the data file and the working copy remain, so neither the plant nor a scratch file is
    // left.
    QCOMPARE(entries(home.folder()), (QStringList{DataName, workingCopyName()}));
}

namespace {
// Boxes that, at the given showing of the buffer, move the scratch file away and leave a link to
// the learner's file under its name, as a classmate could while the shuffle runs.
class SwappingBoxes final : public ShuffleBoxes {
public:
    // Holds the folder by reference, so the PlantedFolder must outlive these boxes.
    SwappingBoxes(const PlantedFolder& home, int when) : m_home(home), m_when(when) {}
    void showFileName(const QString&) override {}
    // Counts showings of the buffer and acts only on the m_when-th one. Earlier and later showings
    // do nothing.
    void showBuffer(const QByteArray&) override {
        if (++m_shown != m_when)
            return;
        const QString scratch = m_home.inFolder(scratchFileName());
        // Set only if both the move and the link succeed, so the test can tell an unswapped run
        // from the shuffle's own outcome.
        swapped = QFile::rename(scratch, m_home.inFolder(QStringLiteral("moved"))) &&
                  QFile::link(m_home.victim(), scratch);
    }
    bool swapped = false;

private:
    const PlantedFolder& m_home;
    int m_when;
    int m_shown = 0;
};
} // namespace

void ShuffleTest::scratchSwappedForLinkMidway() {
    PlantedFolder home;
    QVERIFY(home.isValid());
    const QStringList lines = pageTexts(QStringLiteral("s"));
    writeBytes(home.inFolder(DataName), crlfLines(lines));
    writeBytes(home.inFolder(workingCopyName()), "loaded\r\n");
    QVERIFY(handToChildUser(home.inFolder(DataName), 0644) &&
            handToChildUser(home.inFolder(workingCopyName()), 0644));
    const int status = asLearner([&] {
        ScriptedRandom random(ScriptedRandom::forPermutation({4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        // The header, then the first pick (which makes the scratch file), then the swap.
        SwappingBoxes boxes(home, 3);
        const ShuffleOutcome outcome = shuffleToWorkingCopy(home.folder(), DataName, random, boxes);
        // Status 2 means the swap never happened, so the shuffle's outcome says nothing here.
        if (!boxes.swapped)
            return 2;
        // The swap must be noticed at step 8, and the shuffle must fail there rather than rename
        // the link.
        return !outcome.ok && outcome.failure.startsWith(QStringLiteral("step 8")) ? 0 : 1;
    });
    QCOMPARE(status, 0);
    QVERIFY(home.victimUntouched());
    // The link is not left behind as the working copy.
    QVERIFY(!QFileInfo(home.inFolder(workingCopyName())).isSymLink());
    // No working copy exists at all after the failed run.
    QVERIFY(!QFileInfo::exists(home.inFolder(workingCopyName())));
}

void ShuffleTest::scratchFileCannotBeWritten() {
    // A folder in kpri.da0's place: not a file, so step 1 leaves it, and the first append fails.
    prepare(pageTexts(QStringLiteral("w")));
    // A folder under the scratch name.
    QVERIFY(QDir(m_folder).mkdir(scratchFileName()));
    ScriptedRandom random(ScriptedRandom::forPermutation({4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    RecordingBoxes boxes;

    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);

    QVERIFY(!outcome.ok);
    // The failure is reported at step 4, the first append.
    QVERIFY2(outcome.failure.startsWith(QStringLiteral("step 4")), qPrintable(outcome.failure));
    QVERIFY(!QFile::exists(path(workingCopyName())));
    // The shuffle leaves the folder in place.
    QVERIFY(QFileInfo(path(scratchFileName())).isDir());
    // The header and the first picked line passed through the buffer box.
    QCOMPARE(boxes.buffer, sjis(QStringLiteral("w問1")));
}

void ShuffleTest::unusableFiles_data() {
    QTest::addColumn<unsigned>("folderMode");
    QTest::addColumn<unsigned>("fileMode");
    QTest::addColumn<QString>("failedStep");
    QTest::addColumn<QStringList>("entriesAfter");
    QTest::newRow("read-only folder")
        << 0555u << 0644u << QStringLiteral("step 2") << QStringList{DataName, workingCopyName()};
    QTest::newRow("unreadable data file")
        << 0755u << 0000u << QStringLiteral("step 3") << QStringList{DataName};
}

void ShuffleTest::unusableFiles() {
    // Run as a user for whom the modes hold: CI runs the tests as root.
    QFETCH(unsigned, folderMode);
    QFETCH(unsigned, fileMode);
    QFETCH(QString, failedStep);
    prepare(pageTexts(QStringLiteral("r")));
    // The working copy, data file and folder all belong to the child user. The modes are chosen to
    // hold for that user.
    QVERIFY(handToChildUser(path(workingCopyName()), 0644));
    QVERIFY(handToChildUser(path(DataName), fileMode));
    QVERIFY(handToChildUser(m_folder, folderMode));
    ChildLimits limits;
    // Without root the child cannot bypass the modes, so the expected failures can happen.
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            ScriptedRandom random;
            RecordingBoxes boxes;
            const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, boxes);
            // Each status names its failure: 1 for an unexpected success, 2 for a failure at the
            // wrong step.
            if (outcome.ok)
                return 1;
            return outcome.failure.startsWith(failedStep) ? 0 : 2;
        },
        limits);
    // Makes the folder writable again before checking, so a failed check cannot leave it read-only
    // for the listing and the cleanup.
    QVERIFY(handToChildUser(m_folder, 0755));
    QCOMPARE(status, 0);
    QTEST(entries(m_folder), "entriesAfter");
}

void ShuffleTest::workingFilesWhereTheFolderTakesNone_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("privatePlace"); // the working files go to the learner's cache
    // A read-only folder cannot take the working files, so they go to the learner's cache.
    QTest::newRow("read-only folder") << QStringLiteral("read-only") << true;
    // A sticky folder where root owns the existing kpri.da1: the learner cannot replace it, so the
    // files go to the cache.
    QTest::newRow("sticky folder with a classmate's kpri.da1") << QStringLiteral("sticky") << true;
    // A writable folder where the working copy was deleted after loading: the files go back into
    // the data folder.
    QTest::newRow("kpri.da1 deleted after the load") << QStringLiteral("deleted") << false;
}

void ShuffleTest::workingFilesWhereTheFolderTakesNone() {
    // A load and a shuffle by the learner, an ordinary user, in folders as class folders are.
    QFETCH(QString, folder);
    QFETCH(bool, privatePlace);
    const QStringList lines = pageTexts(QStringLiteral("共"));
    writeBytes(path(DataName), crlfLines(lines));
    const QByteArray classmates = crlfLines(pageTexts(QStringLiteral("他人")));
    // In the sticky case root keeps ownership of the folder, the data file and the classmate's
    // kpri.da1, and the learner runs as another user.
    if (folder == u"sticky") {
        if (!runsAsRoot())
            QSKIP("a working file of another user can only be planted when the tests run as root");
        // The folder and the classmate's working copy belong to root, the learner is "nobody".
        writeBytes(path(workingCopyName()), classmates);
        QVERIFY(
            QFile::setPermissions(path(DataName), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        // Uses chmod directly because QFile's permissions cannot set the sticky bit. 01777 lets
        // everyone create files but replace only their own.
        QCOMPARE(::chmod(QFile::encodeName(m_folder).constData(), 01777), 0);
    } else {
        QVERIFY(handToChildUser(path(DataName), 0644));
        // The folder is the learner's own, read-only only in the read-only case.
        QVERIFY(handToChildUser(m_folder, folder == u"read-only" ? 0555 : 0755));
    }
    // Listed before the child runs, so the private-place case can show nothing was added to the
    // data folder.
    const QStringList entriesBefore = entries(m_folder);
    const Permutation perm{10, 4, 5, 13, 6, 7, 12, 8, 9, 11};

    ChildLimits limits;
    limits.withoutRoot = true;
    const int status = runInChild(
        [&] {
            auto table = std::make_unique<PageTable>();
            RecordingWindow window(*table);
            // The load runs first, because the shuffle works on the working copy wherever the load
            // placed it.
            const LoadOutcome loaded = loaddata(*table, m_folder, DataName, window);
            if (!loaded.ok()) {
                qWarning("%s %s", qPrintable(loaded.path), qPrintable(loaded.reason));
                return 1;
            }
            // Removing the working copy after the load forces the shuffle to find the folder
            // writable again.
            if (folder == u"deleted" && !QFile::remove(path(workingCopyName())))
                return 2;
            ScriptedRandom random(ScriptedRandom::forPermutation(perm));
            ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random, window, true);
            if (!outcome.ok)
                return 3;
            // outcome.source, taken from the shuffle, makes the reload read from the same place
            // the shuffle wrote.
            outcome = reloadShuffled(*table, m_folder, outcome.result, window, outcome.source);
            if (!outcome.ok)
                return 4;
            // The cards show the shuffled page.
            return table->page(1).text(4) == lines.at(perm[0] - 1) && window.indicator == u"1/2" ? 0 : 5;
        },
        limits);
    // Gives the folder ordinary rights again, sticky bit included, so it can be listed and
    // deleted.
    QCOMPARE(::chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
    QCOMPARE(status, 0);

    const QByteArray result = expectedResult(lines, perm) + "\r\n";
    // The private place the working files go to for this data folder.
    const QString place = WorkingPlace::privateFolderPath(m_folder);
    if (privatePlace) {
        // Nothing was written into the data folder; the classmate's file is as it was.
        QCOMPARE(entries(m_folder), entriesBefore);
        if (folder == u"sticky")
            QCOMPARE(readBytes(path(workingCopyName())), classmates);
        QCOMPARE(entries(place), QStringList{workingCopyName()});
        QCOMPARE(readBytes(place + QStringLiteral("/kpri.da1")), result);
        // The working copy is mode 0600. Its folder and the folder above that are 0700, and the
        // folder belongs to the learner.
        QCOMPARE(modeOf(place + QStringLiteral("/kpri.da1")), 0600u);
        QCOMPARE(modeOf(place), 0700u);
        QCOMPARE(modeOf(QFileInfo(place).path()), 0700u);
        QCOMPARE(QFileInfo(place).ownerId(), childUserId());
    } else {
        QCOMPARE(readBytes(path(workingCopyName())), result);
        QCOMPARE(entries(m_folder), QStringList({DataName, workingCopyName()}));
        // No private place is made when the data folder itself takes the files.
        QVERIFY(!QFileInfo::exists(place));
    }
}

void ShuffleTest::shuffleTwice() {
    const QStringList lines = pageTexts(QStringLiteral("二回"));
    prepare(lines);
    const Permutation first{13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
    // The second order swaps neighbours. Applied to the first result instead of to the data file,
    // it would give a different text.
    const Permutation second{5, 4, 7, 6, 9, 8, 11, 10, 13, 12};
    RecordingBoxes boxes;
    ScriptedRandom random1(ScriptedRandom::forPermutation(first));
    QVERIFY(shuffleToWorkingCopy(m_folder, DataName, random1, boxes).ok);
    ScriptedRandom random2(ScriptedRandom::forPermutation(second));
    const ShuffleOutcome outcome = shuffleToWorkingCopy(m_folder, DataName, random2, boxes);
    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    // The second order is applied to the data file, not to the first result.
    QCOMPARE(readBytes(path(workingCopyName())), expectedResult(lines, second) + "\r\n");
}

void ShuffleTest::reload() {
    const QStringList lines = pageTexts(QStringLiteral("再"));
    prepare(lines);
    const Permutation perm{10, 4, 5, 13, 6, 7, 12, 8, 9, 11};
    ScriptedRandom random(ScriptedRandom::forPermutation(perm));
    RecordingBoxes boxes;
    const ShuffleOutcome shuffled = shuffleToWorkingCopy(m_folder, DataName, random, boxes);
    QVERIFY2(shuffled.ok, qPrintable(shuffled.failure));

    auto table = std::make_unique<PageTable>();
    // Five pages of stale text. The reload must cut the table down to its own two pages.
    fillWithOldText(*table);
    table->setPageCount(5);
    RecordingWindow window(*table);
    // The buffer box's last showing equals the result, so the reload can take it from there.
    const ShuffleOutcome outcome = reloadShuffled(*table, m_folder, boxes.buffer, window);

    QVERIFY2(outcome.ok, qPrintable(outcome.failure));
    // The trailing empty line opens page 2, which gives two pages.
    QCOMPARE(table->pageCount(), 2);
    QCOMPARE(table->currentPage(), 1);
    QCOMPARE(window.indicator, QStringLiteral("1/2"));
    // A fixed label stands in the name box instead of the data file's name.
    QCOMPARE(window.fileName, QStringLiteral("並べ替え済み"));
    // The cards' faces are left alone: no turn to the questions.
    QCOMPARE(window.steps, (QStringList{QStringLiteral("name 並べ替え済み"), QStringLiteral("page"),
                                        QStringLiteral("indicator 1/2")}));
    for (int k = 1; k <= 10; ++k) {
        // Field numbers are 1-based and the boxes are indexed from 0, hence the minus one.
        QCOMPARE(window.boxes.at(CardPage::questionField(k) - 1), sjis(lines.at(perm[k - 1] - 1)));
        QCOMPARE(window.boxes.at(CardPage::answerField(k) - 1), sjis(lines.at(perm[k - 1] + 10 - 1)));
    }
    QCOMPARE(window.boxes.at(0), sjis(lines.at(0)));
    // The empty last line began page 2: field 1 empty, the rest as it was.
    QCOMPARE(table->page(2).field(1), QByteArray());
    // Page 2 keeps the old text in every field except field 1.
    QCOMPARE(table->page(2).field(2), oldText(2, 2));
    QCOMPARE(readBytes(path(workingCopyName())), expectedResult(lines, perm) + "\r\n");
}

void ShuffleTest::reloadWithoutWorkingCopy() {
    auto table = std::make_unique<PageTable>();
    fillWithOldText(*table);
    table->setPageCount(3);
    RecordingWindow window(*table);
    // The folder has no kpri.da1, so the reload has nothing to read and fails.
    const ShuffleOutcome outcome = reloadShuffled(*table, m_folder, "x\r\n", window);
    QVERIFY(!outcome.ok);
    // The page count drops to zero while the fields keep their old text, and the window is never
    // touched.
    QCOMPARE(table->pageCount(), 0);
    QVERIFY(window.steps.isEmpty());
    QCOMPARE(table->page(1).field(1), oldText(1, 1));
    QVERIFY(!QFile::exists(path(workingCopyName())));
}

void ShuffleTest::drawsAreEven() {
    // The draws of the shuffle with the real clock-seeded generator: one re-seed per position.
    constexpr int Runs = 2000;
    // A count for each position and each line number from 4 to 13.
    std::array<std::array<int, 10>, 10> counts{}; // [position][line - 4]
    CountingRandom random;
    long long mostDraws = 0;
    for (int run = 0; run < Runs; ++run) {
        std::array<int, 10> drawn{};
        for (int k = 0; k < 10; ++k) {
            // Re-seeding once before each position, as the shuffle does.
            random.reseed();
            const long long before = random.draws;
            // The k numbers drawn so far are excluded, so the draw picks only among the ones still
            // free.
            drawn[k] = drawLineNumber(random, drawn.data(), k);
            // Tracks the largest number of values any single position needed.
            mostDraws = std::max(mostDraws, random.draws - before);
            QVERIFY(drawn[k] >= 4 && drawn[k] <= 13);
            ++counts[k][drawn[k] - 4];
        }
        // Each run must use every number from 4 to 13 exactly once.
        std::array<int, 10> sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, (Permutation{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    }
    QCOMPARE(random.reseeds, Runs * 10);
    // The last position has one free number in a hundred; even its longest wait stays far below this.
    QVERIFY2(mostDraws < 5000, qPrintable(QString::number(mostDraws)));
    // Each cell expects Runs / 10 = 200 (standard deviation about 13): 100..300 never flakes.
    for (int k = 0; k < 10; ++k)
        for (int line = 0; line < 10; ++line)
            QVERIFY2(counts[k][line] >= 100 && counts[k][line] <= 300,
                     qPrintable(QStringLiteral("position %1, line %2: %3 of %4")
                                    .arg(k + 1)
                                    .arg(line + 4)
                                    .arg(counts[k][line])
                                    .arg(Runs)));
}

// Runs the tests under a core application without a GUI. The moc include builds the meta-object
// for the class declared in this file.
QTEST_GUILESS_MAIN(ShuffleTest)
#include "tst_shuffle.moc"
