/*
 * Checks and writes the output files of one command. refusals gives at most one sentence per file,
 * trying in turn a match with one of the inputs, a refusal from outputTargetRefusal, and a name
 * already taken when replacing is not allowed. write saves the files in order through saveFile,
 * sorting each into created or replaced by whether its name was taken just before. On the first
 * failure it deletes the created ones and builds one message saying what was removed, what could
 * not be, and what stays replaced.
 */
#include "tools/OutputSet.h"

#include "core/FileWriting.h"

#include <QList>
#include <filesystem>
#include <sys/stat.h>

namespace zelk {

namespace {

// Each name in corner brackets, run together, to be spliced into one sentence.
QString quotedNames(const QList<FileName>& paths) {
    QString names;
    for (const FileName& path : paths)
        names += QStringLiteral("「%1」").arg(path.text());
    return names;
}

// Whether anything has that name, a link that points nowhere too.
bool nameTaken(const FileName& path) {
    // lstat does not follow the final link, which is why a dangling link still reports success
    // here.
    struct stat status {};
    return ::lstat(path.bytes().constData(), &status) == 0;
}

} // namespace

QString sameFileAsInput(const FileName& output, const QList<FileName>& inputs) {
    const std::filesystem::path outputPath(output.bytes().toStdString());
    for (const FileName& input : inputs) {
        std::error_code error;
        // With the error_code overload, a path that cannot be resolved, such as an output not yet
        // created, counts as no match instead of throwing.
        if (std::filesystem::equivalent(outputPath, std::filesystem::path(input.bytes().toStdString()),
                                        error))
            return QStringLiteral("データファイル「%1」と同じファイルです。別の名前を指定してください")
                .arg(input.text());
    }
    return QString();
}

QStringList OutputSet::refusals(bool replaceExisting, const QList<FileName>& inputs) const {
    QStringList refusals;
    for (const OutputFile& file : m_files) {
        if (const QString same = sameFileAsInput(file.path, inputs); !same.isEmpty())
            refusals.append(same + QStringLiteral("。"));
        else if (Result target = outputTargetRefusal(file.path); !target)
            refusals.append(target.message() + QStringLiteral("。"));
        else if (nameTaken(file.path) && !replaceExisting)
            refusals.append(
                QStringLiteral("「%1」はすでにあります。上書きするときは --force を付けてください。")
                    .arg(file.path.text()));
    }
    return refusals;
}

Result OutputSet::write(bool replaceExisting) const {
    QList<FileName> created;
    QList<FileName> replaced;
    const SaveRules rules{.replaceExisting = replaceExisting, .writeThroughOwnLink = false};
    for (const OutputFile& file : m_files) {
        // Looked at before saving, so that on a later failure a file that already existed is
        // reported as replaced rather than deleted.
        const bool existed = nameTaken(file.path);
        if (Result saved = saveFile(file.path, file.bytes, rules); !saved) {
            QString message =
                QStringLiteral("「%1」を書き込めません (%2)。").arg(file.path.text(), saved.message());
            QList<FileName> removed;
            QList<FileName> kept;
            for (const FileName& path : std::as_const(created))
                (deleteFile(path) ? removed : kept).append(path);
            if (!removed.isEmpty())
                message += QStringLiteral("先に書き込んだ%1は削除しました。").arg(quotedNames(removed));
            if (!kept.isEmpty())
                message += QStringLiteral("先に書き込んだ%1は削除できませんでした。").arg(quotedNames(kept));
            // Replaced files keep their new contents; only when nothing was replaced and every
            // created file was removed does the message say nothing was written.
            if (!replaced.isEmpty())
                message += QStringLiteral("--force で置き換えた%1は新しい内容のままです。")
                               .arg(quotedNames(replaced));
            else if (kept.isEmpty())
                message += QStringLiteral("ファイルは1つも書き込まれていません。");
            return Result::failure(message);
        }
        (existed ? replaced : created).append(file.path);
    }
    return Result::success();
}

} // namespace zelk
