#include "core/Shuffle.h"

#include "core/DataFolder.h"
#include "core/FileWriting.h"
#include "core/PageReading.h"
#include "core/TextCodec.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"
#include "core/WorkingPlace.h"

#include <QFile>
#include <algorithm>

namespace zelk {

namespace {

constexpr int HeaderLines = 3;
constexpr int FirstQuestionLine = 4;
constexpr int LastQuestionLine = 13;

// Opens the data file afresh and gives its lines 1..count as the line reading yields them;
// fewer lines when the file ends first. Reads only as far as needed and closes the file.
struct LinesRead {
    QList<QByteArray> lines;
    QString error;
    bool byteOrderMark = false; // the file starts with a UTF-8 one, which the lines leave out
    // The file's encoding where it changes what is written (UTF-16, whose lines are read as
    // UTF-8); the lines of an 8-bit file are its bytes whatever it is.
    TextCodec codec;
    FileAccess access;
};

LinesRead readFirstLines(const FileName& path, int count) {
    LinesRead result;
    QFile file;
    if (Result opened = openTextFile(file, path, &result.access); !opened) {
        result.error = opened.message();
        return result;
    }
    QByteArray data;
    // Enough bytes for `count` lines: a line end takes one or two bytes, so once 2 × count + 1
    // line-end bytes are in, the first `count` lines and their line ends are complete.
    // Only the new piece is searched, so a long file without line ends is read once, not over
    // and over, and never beyond the size limit.
    // A UTF-16 file is read whole: its line ends are two-byte units, which the count below cannot
    // tell from the halves of other characters.
    qsizetype lineEndBytes = 0;
    bool wholeFile = false;
    while (!file.atEnd() && data.size() <= MaxTextFileBytes) {
        const QByteArray piece = file.read(64 * 1024);
        if (file.error() != QFileDevice::NoError) {
            result.error = file.errorString();
            return result;
        }
        if (piece.isEmpty())
            break;
        data.append(piece);
        if (data.size() == piece.size()) {
            result.codec =
                TextCodec::forFile(QByteArrayView(data).first(std::min<qsizetype>(2, data.size())));
            wholeFile = result.codec.isUtf16();
        }
        lineEndBytes += piece.count('\r') + piece.count('\n');
        if (!wholeFile && lineEndBytes > 2 * count)
            break;
    }
    if (!result.codec.isUtf16())
        result.codec = TextCodec();
    data = result.codec.readable(std::move(data));
    result.byteOrderMark = startsWithByteOrderMark(data);
    TextCursor cursor(data);
    while (result.lines.size() < count) {
        std::optional<QByteArray> line = cursor.readLine();
        if (!line)
            break;
        result.lines.append(std::move(*line));
    }
    return result;
}

ShuffleOutcome failed(ShuffleOutcome outcome, QString why) {
    outcome.ok = false;
    outcome.failure = std::move(why);
    return outcome;
}

} // namespace

int drawLineNumber(RandomSource& random, const int* drawnBefore, int count) {
    for (;;) {
        const int candidate = static_cast<int>(100.0 * random.next());
        if (std::find(drawnBefore, drawnBefore + count, candidate) != drawnBefore + count)
            continue;
        if (candidate < FirstQuestionLine || candidate > LastQuestionLine)
            continue;
        return candidate;
    }
}

ShuffleOutcome shuffleToWorkingCopy(const FileName& folder, const FileName& selectedName,
                                    RandomSource& random, ShuffleBoxes& boxes, bool loadedHere) {
    ShuffleOutcome outcome;
    const WorkingPlace place(folder);
    const OpenFolder& workingFolder = place.folder();
    const FileName dataFile = FileName::inFolder(folder, selectedName);

    // Any entry of that name goes, a link that points nowhere too; a folder of that name stays,
    // and making the scratch file then fails.
    if (!clearOwnName(workingFolder, scratchFileName()))
        return failed(outcome, QStringLiteral("step 1: cannot delete kpri.da0"));
    // A missing working copy means that nothing was loaded here, unless the window knows better
    // (the learner deleted the copy after the load).
    if (!(loadedHere ? clearOwnName(workingFolder, workingCopyName())
                     : removeOwnFile(workingFolder, workingCopyName())))
        return failed(outcome, QStringLiteral("step 2: cannot delete kpri.da1"));

    // The lines read by a pick, with the file-name box written first as every opening does.
    auto readLine = [&](int lineNumber, QByteArray& line) -> QString {
        boxes.showFileName(selectedName.text());
        LinesRead read = readFirstLines(dataFile, lineNumber);
        if (!read.error.isEmpty())
            return read.error;
        if (read.lines.size() < lineNumber)
            return QStringLiteral("the data file ends before line %1").arg(lineNumber);
        line = std::move(read.lines.last());
        return {};
    };

    QByteArray buffer;
    FileAccess dataAccess;
    TextCodec codec;
    {
        boxes.showFileName(selectedName.text());
        LinesRead header = readFirstLines(dataFile, HeaderLines);
        if (!header.error.isEmpty())
            return failed(outcome, QStringLiteral("step 3: ") + header.error);
        if (header.lines.size() < HeaderLines)
            return failed(outcome, QStringLiteral("step 3: the data file ends in its header"));
        dataAccess = header.access;
        codec = header.codec;
        // A byte-order mark stays at the head of the result, which thus keeps the file's encoding.
        if (header.byteOrderMark)
            buffer += utf8ByteOrderMark().toByteArray();
        for (const QByteArray& line : header.lines)
            buffer += line + crLf();
        boxes.showBuffer(buffer);
    }

    // The scratch file is made with the first pick and written only through descriptors of that file
    // from then on: whatever somebody puts under its name meanwhile is never written.
    ScratchFile scratch;
    auto pick = [&](int lineNumber) -> QString {
        QByteArray line;
        if (QString error = readLine(lineNumber, line); !error.isEmpty())
            return error;
        boxes.showBuffer(line);
        if (!scratch.isOpen()) {
            if (const Result made =
                    scratch.create(workingFolder, scratchFileName(), place.access(dataAccess));
                !made)
                return QStringLiteral("cannot create kpri.da0: ") + made.message();
        }
        const Result appended = scratch.append(line + crLf());
        return appended ? QString() : QStringLiteral("cannot append to kpri.da0: ") + appended.message();
    };

    for (int k = 0; k < 10; ++k) {
        random.reseed();
        outcome.drawn[k] = drawLineNumber(random, outcome.drawn.data(), k);
        if (QString error = pick(outcome.drawn[k]); !error.isEmpty())
            return failed(outcome, QStringLiteral("step 4: ") + error);
    }
    for (int k = 0; k < 10; ++k) {
        if (QString error = pick(outcome.drawn[k] + 10); !error.isEmpty())
            return failed(outcome, QStringLiteral("step 5: ") + error);
    }

    const FileBytes picked = scratch.readAll();
    if (!picked.ok())
        return failed(outcome, QStringLiteral("step 6: ") + picked.error);
    buffer += linesWithCrLf(picked.bytes);
    boxes.showBuffer(buffer);

    // Until here kpri.da0 holds the lines as they were read; the result is in the file's encoding.
    if (const Result written = scratch.replace({codec.fileBytes(buffer + crLf())}); !written)
        return failed(outcome, QStringLiteral("step 7: ") + written.message());
    if (const Result renamed = scratch.renameTo(workingCopyName()); !renamed)
        return failed(outcome,
                      QStringLiteral("step 8: cannot rename kpri.da0 to kpri.da1: ") + renamed.message());
    outcome.result = buffer;
    outcome.source = dataAccess;
    return outcome;
}

ShuffleOutcome reloadShuffled(PageTable& table, const FileName& folder, const QByteArray& buffer,
                              StudyWindowSteps& window, const FileAccess& source) {
    ShuffleOutcome outcome;
    table.setPageCount(0);
    const WorkingPlace place(folder);
    FileBytes result = readOwnFile(place.folder(), workingCopyName());
    if (!result.ok())
        return failed(outcome, QStringLiteral("step 10.2: ") + result.error);
    window.showFileName(shuffledFileName());
    const FileText text = FileText::of(std::move(result.bytes));
    TextCursor cursor(text.bytes);
    readPages(cursor, table);
    table.setCurrentPage(1);
    window.showPage();
    window.showPageIndicator();
    // A failed rewrite leaves kpri.da1 as the rename made it, with the same text, and no more open.
    (void)writeOwnFile(place.folder(), workingCopyName(), {text.codec.fileBytes(buffer + crLf())},
                       place.access(source));
    return outcome;
}

} // namespace zelk
