#pragma once

#include <QString>

namespace zelk {

// The texts of the messages that more than one window shows, written once.
namespace messageTexts {

// A data file that could not be read, by its file name.
inline QString loadFailure(const QString& name) {
    return QStringLiteral("データファイル「%1」を読み込めませんでした。\n"
                          "ファイルが移動または削除されたか、読み取りが許可されていません。")
        .arg(name);
}
// Shuffle asked for while no cards are loaded.
inline QString shuffleFailure() {
    return QStringLiteral("並べ替えるデータが読み込まれていません");
}

} // namespace messageTexts

} // namespace zelk
