#pragma once

#include "core/FileFormat.h"
#include "core/Shuffle.h"
#include "core/TextFiles.h"
#include "windows/files/DataLists.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace zelk {

class DrawnShapes;

// The data editor "hensyuu": a data file as raw text, saved under a typed name or deleted.
// It is shown window-modal over its owner without a nested event loop, since leaving it closes
// the owner too.
class EditorWindow final : public QDialog, private ShuffleBoxes {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorWindow)
public:
    explicit EditorWindow(QWidget* owner);

    // The edit box draws 23 lines in the height of the three bands: 12 px a line, the first line
    // 4 px below the box's top edge.
    static constexpr int LinePitch = 12;
    static constexpr int FirstLineOffset = 4;

    // A click in the file list: the file's lines into the edit box, its name into the name box.
    void loadFile(const FileName& name);
    void save();
    void remove();
    void shuffle();

    // The largest file the edit box takes. The box lays out every line of its text, which for
    // tens of megabytes takes many seconds; no data file comes near this size.
    static constexpr qint64 MaxEditBytes = 1024 * 1024;
    static QString tooLargeToEditText(const QString& name) {
        return QStringLiteral("データファイル「%1」は大きすぎるため、ここでは編集できません（1 MB まで）。")
            .arg(name);
    }

    static QString saveQuestion() { return QStringLiteral("データを保存しますか？"); }
    static QString deleteQuestion() { return QStringLiteral("データを削除していいですか？"); }
    static QString saveFailureText() {
        return QStringLiteral("パスが見つからないか、保存するファイル名が正しくありません");
    }
    static QString deleteFailureText() {
        return QStringLiteral("パスが見つからないか、削除するファイル名が正しくありません");
    }
    // A failure message with the cause on a second line, when the cause is known.
    static QString failureText(const QString& message, const QString& cause) {
        return cause.isEmpty() ? message : message + QLatin1Char('\n') + cause;
    }
    // The second line of the delete question for a file the user may not write, as `rm` asks.
    static QString protectedFileNote(const QString& name, const QString& owner) {
        return QStringLiteral("「%1」は書き込みが禁止されたファイルです（所有者: %2）。").arg(name, owner);
    }
    // The question before a code-page-932 file whose text holds a character that the code page
    // cannot hold is saved as UTF-8 instead.
    static QString utf8Question(const QString& character, int line);

signals:
    // "戻る(&X)" or Esc: back to a fresh main window.
    void returnRequested();
    // A confirmed save or delete that succeeded: a fresh editor follows.
    void reopenRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFrames();
    void buildReadingArea();
    void buildEditingArea();
    void buildEditBox();

    // ShuffleBoxes: the shuffle writes into the name box and the edit box.
    void showFileName(const QString& name) override;
    void showBuffer(const QByteArray& text) override;
    // The file the name box means: the listed file it shows (by that file's own bytes), else the
    // name typed there.
    FileName nameInBox(const FileName& folder) const;

    // The form of the file loaded last, which a save keeps; a fresh editor writes code page 932
    // with CR LF.
    FileFormat m_format;
    // The data folder this editor loaded a file from last: its shuffle does not need kpri.da1.
    FileName m_loadedFolder;
    // The listed file whose name the name box was given last.
    FileName m_shownName;
    // Who could read the file the text came from: a file the save makes is no more open.
    std::optional<FileAccess> m_source;
    DrawnShapes* m_client = nullptr;
    DataLists m_lists;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QToolButton* Command1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* sakujyo = nullptr;
    QPushButton* Command2 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
};

} // namespace zelk
