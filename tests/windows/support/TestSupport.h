#pragma once

#include "windows/common/MessagePort.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextEdit>
#include <deque>

namespace zelk::test {

// Answers the program's message boxes from a queue (Yes when the queue is empty) and keeps
// every box it was asked to show.
class ScriptedMessages final : public MessagePort {
public:
    MessageAnswer show(QWidget* owner, const MessageRequest& request) override;

    static ScriptedMessages& install(); // puts a fresh one in place and returns it
    QList<MessageRequest> shown;
    std::deque<MessageAnswer> answers;
};

// A temporary data folder with helpers to write code-page-932 files into it.
class TempDataFolder {
public:
    TempDataFolder();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const;
    // Writes the lines, each followed by CR LF, encoded in code page 932.
    void writeLines(const QString& name, const QStringList& lines) const;
    void writeBytes(const QString& name, const QByteArray& bytes) const;
    QByteArray readBytes(const QString& name) const;
    bool exists(const QString& name) const;

    // 23 lines of one page: title, subtitle, prompt, questions 1..10, answers 1..10, each line
    // marked with its prefix and number so a test can tell where each one went.
    static QStringList page(const QString& prefix = QStringLiteral("P"));

private:
    QTemporaryDir m_dir;
};

// Lets queued events run, including deferred deletes, so closed windows are gone.
void settle();

// One word of ASCII letters and digits without a space or a comma, `length` characters long.
QString unbrokenWord(qsizetype length);

// What a text box shows on its top line, and the number of lines its first paragraph is wrapped
// into; the box is laid out first, as it is before it is painted.
struct TopLine {
    QString text;
    qreal width = 0;
    int lines = 0;
};
TopLine topLine(QTextEdit* box);

} // namespace zelk::test
