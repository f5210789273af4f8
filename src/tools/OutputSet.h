#pragma once

#include "core/FileName.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace zelk {

struct OutputFile {
    FileName path;
    QByteArray bytes;
};

// The files one command writes, written as a set. Every name is checked before the first write, so
// a refused name stops the command before anything is written. Each file goes through the one
// safe writer, so no file is ever left half written and no link is ever written through. Without
// --force a name must still be free when its file takes it: a file that appears meanwhile stays
// and fails the set. When a write fails, the files this set created are removed again and the
// folder is as it was, but for files that --force replaced: their old contents are gone, and the
// failure names them.
// The refusal of an output that is one of the inputs, under any name or through a link; empty
// when it is none of them.
QString sameFileAsInput(const FileName& output, const QList<FileName>& inputs);

class OutputSet {
public:
    void add(FileName path, QByteArray bytes) { m_files.push_back({std::move(path), std::move(bytes)}); }
    const std::vector<OutputFile>& files() const { return m_files; }

    // One sentence for each file that may not be written: one of the command's `inputs` (under any
    // name or link, whatever `replaceExisting` says), an existing file (unless `replaceExisting`),
    // a link, a folder or anything else that is not a regular file.
    QStringList refusals(bool replaceExisting, const QList<FileName>& inputs = {}) const;
    // Writes the files in order, stopping at the first failure.
    Result write(bool replaceExisting) const;

private:
    std::vector<OutputFile> m_files;
};

} // namespace zelk
