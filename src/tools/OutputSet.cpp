#include "tools/OutputSet.h"

#include "core/FileWriting.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace zelk {

namespace {

QString quotedNames(const QStringList& paths) {
    QString names;
    for (const QString& path : paths)
        names += QStringLiteral("「%1」").arg(path);
    return names;
}

} // namespace

QString sameFileAsInput(const QString& output, const QStringList& inputs) {
    const std::filesystem::path outputPath(QFile::encodeName(output).toStdString());
    for (const QString& input : inputs) {
        std::error_code error;
        if (std::filesystem::equivalent(outputPath,
                                        std::filesystem::path(QFile::encodeName(input).toStdString()), error))
            return QStringLiteral("データファイル「%1」と同じファイルです。別の名前を指定してください")
                .arg(input);
    }
    return QString();
}

QStringList OutputSet::refusals(bool replaceExisting, const QStringList& inputs) const {
    QStringList refusals;
    for (const OutputFile& file : m_files) {
        if (const QString same = sameFileAsInput(file.path, inputs); !same.isEmpty())
            refusals.append(same + QStringLiteral("。"));
        else if (Result target = outputTargetRefusal(file.path); !target)
            refusals.append(target.message() + QStringLiteral("。"));
        else if (QFileInfo::exists(file.path) && !replaceExisting)
            refusals.append(
                QStringLiteral("「%1」はすでにあります。上書きするときは --force を付けてください。")
                    .arg(file.path));
    }
    return refusals;
}

Result OutputSet::write(bool replaceExisting) const {
    QStringList created;
    QStringList replaced;
    const SaveRules rules{.replaceExisting = replaceExisting, .writeThroughOwnLink = false};
    for (const OutputFile& file : m_files) {
        const bool existed = QFileInfo::exists(file.path);
        if (Result saved = saveFile(file.path, file.bytes, rules); !saved) {
            QString message = QStringLiteral("「%1」を書き込めません (%2)。").arg(file.path, saved.message());
            QStringList removed;
            QStringList kept;
            for (const QString& path : std::as_const(created))
                (deleteFile(path) ? removed : kept).append(path);
            if (!removed.isEmpty())
                message += QStringLiteral("先に書き込んだ%1は削除しました。").arg(quotedNames(removed));
            if (!kept.isEmpty())
                message += QStringLiteral("先に書き込んだ%1は削除できませんでした。").arg(quotedNames(kept));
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
