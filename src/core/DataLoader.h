#pragma once

#include "core/FileName.h"
#include "core/PageTable.h"
#include "core/ShuffleBoxes.h"
#include "core/TextCodec.h"

#include <QByteArray>
#include <QString>

namespace zelk {

// What a study window does at the window steps of a load or of a shuffle's reload.
// The loader calls these in its fixed order; each window fills them with its own boxes.
class StudyWindowSteps : public ShuffleBoxes {
public:
    virtual void showPageIndicator() = 0;                              // lblrec from the table
    virtual void showPage() = 0;                                       // getdata
    virtual void showFilePath(const QString& path) { Q_UNUSED(path); } // the main window's status bar
    virtual void turnAllToQuestion() = 0;
};

enum class LoadStep { Done, OpenDataFile, WriteWorkingCopy };

struct LoadOutcome {
    LoadStep failedStep = LoadStep::Done;
    QString path;   // the file that failed
    QString reason; // the system's words for it
    bool ok() const { return failedStep == LoadStep::Done; }
};

// The loader: fills the table from the data file `name` in `folder`, shows page 1 through the
// window's steps and writes the working copy kpri.da1 (every line + CR LF, then one more CR LF).
// When the data file cannot be opened the load stops with the indicator at "1/0". When the
// working copy cannot be written the cards still show the file and still turn to their questions.
LoadOutcome loaddata(PageTable& table, const FileName& folder, const FileName& name,
                     StudyWindowSteps& window);

// The working copy's bytes for a data file's text as the readings take it, in the file's encoding.
QByteArray workingCopyBytes(const QByteArray& data, const TextCodec& codec = {});

} // namespace zelk
