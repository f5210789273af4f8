#include "core/DataLoader.h"

#include "core/DataFolder.h"
#include "core/FileWriting.h"
#include "core/PageReading.h"
#include "core/TextFiles.h"
#include "core/WorkingPlace.h"

namespace zelk {

QByteArray workingCopyBytes(const QByteArray& data, const TextCodec& codec) {
    return codec.fileBytes(linesWithCrLf(data) + crLf());
}

LoadOutcome loaddata(PageTable& table, const FileName& folder, const FileName& name,
                     StudyWindowSteps& window) {
    LoadOutcome outcome;
    table.setPageCount(0);
    window.showPageIndicator();

    const FileName path = FileName::inFolder(folder, name);
    const FileBytes file = readFileBytes(path);
    if (!file.ok()) {
        outcome.failedStep = LoadStep::OpenDataFile;
        outcome.path = path.text();
        outcome.reason = file.error;
        return outcome;
    }
    window.showFileName(name.text());

    TextCursor cursor(file.bytes);
    readPages(cursor, table);

    table.setCurrentPage(1);
    window.showPage();
    window.showPageIndicator();
    window.showFilePath(path.text());
    window.showFileName(name.text());

    const QByteArray buffer = linesWithCrLf(file.bytes);
    window.showBuffer(buffer);

    // The copy is never more open than the file it copies: a private file stays private in a
    // folder that others can read. It keeps the file's encoding: a UTF-16 file gets a UTF-16 copy.
    const WorkingPlace place(folder);
    const QString workingCopy = FileName::inFolder(place.folder().path(), workingCopyName()).text();
    const Result written = writeOwnFile(place.folder(), workingCopyName(),
                                        {file.codec.fileBytes(buffer + crLf())}, place.access(file.access));
    if (!written) {
        outcome.failedStep = LoadStep::WriteWorkingCopy;
        outcome.path = workingCopy;
        outcome.reason = written.message();
    }
    window.turnAllToQuestion();
    return outcome;
}

} // namespace zelk
