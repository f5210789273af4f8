/*
 * Shared test fixtures: a scripted message port that records every box and answers it from a
 * queue, and a temporary folder whose text files are written in code page 932 with CR LF endings.
 * Small helpers drain the event loop, build long unbroken words and read a text box's first
 * wrapped line. ScriptedMessages::install replaces the program's message port, so it has to run
 * before the code under test shows a box.
 */
#include "support/TestSupport.h"

#include "core/Cp932.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace zelk::test {

MessageAnswer ScriptedMessages::show(QWidget*, const MessageRequest& request) {
    shown.append(request);
    // A box with only an OK button is answered OK without touching the queue, so queued answers go
    // only to boxes that ask a question.
    if (request.buttons == MessageRequest::Buttons::Ok)
        return AnswerOk;
    if (answers.empty())
        return AnswerYes;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

ScriptedMessages& ScriptedMessages::install() {
    // Ownership passes to setMessagePort; the returned reference is usable while that port stays
    // in place, and a later install replaces it.
    auto port = std::make_unique<ScriptedMessages>();
    ScriptedMessages& ref = *port;
    setMessagePort(std::move(port));
    return ref;
}

TempDataFolder::TempDataFolder() {
    Q_ASSERT(m_dir.isValid());
}

QString TempDataFolder::filePath(const QString& name) const {
    return m_dir.filePath(name);
}

void TempDataFolder::writeLines(const QString& name, const QStringList& lines) const {
    QByteArray bytes;
    for (const QString& line : lines) {
        const Cp932::Encoded encoded = Cp932::encode(line);
        // Every line must be encodable in code page 932; this is checked only by an assertion.
        Q_ASSERT(encoded.ok);
        bytes += encoded.bytes + "\r\n";
    }
    writeBytes(name, bytes);
}

void TempDataFolder::writeBytes(const QString& name, const QByteArray& bytes) const {
    QFile file(filePath(name));
    // Truncate so a rewrite replaces the old contents instead of leaving the tail of a longer
    // earlier file.
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    Q_ASSERT(opened);
    file.write(bytes);
}

QByteArray TempDataFolder::readBytes(const QString& name) const {
    QFile file(filePath(name));
    // A missing or unreadable file yields an empty array, which looks the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TempDataFolder::exists(const QString& name) const {
    return QFileInfo::exists(filePath(name));
}

QStringList TempDataFolder::page(const QString& prefix) {
    QStringList lines{prefix + QStringLiteral("タイトル"), prefix + QStringLiteral("副題"),
                      prefix + QStringLiteral("設問文")};
    // With the default prefix the list runs "Pタイトル", "P副題", "P設問文", "P問1" … "P問10", "P答1" …
    // "P答10".
    for (int k = 1; k <= 10; ++k)
        lines << prefix + QStringLiteral("問%1").arg(k);
    for (int k = 1; k <= 10; ++k)
        lines << prefix + QStringLiteral("答%1").arg(k);
    return lines;
}

void settle() {
    // Three rounds because a deferred delete or a close can post further events; each round first
    // delivers pending deferred deletes, which processEvents need not deliver.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QString unbrokenWord(qsizetype length) {
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString word(length, Qt::Uninitialized);
    // Characters cycle through the 62-character alphabet, so a length of 64 gives "a" through "9"
    // followed by "ab".
    for (qsizetype i = 0; i < length; ++i)
        word[i] = alphabet.at(i % alphabet.size());
    return word;
}

TopLine topLine(QTextEdit* box) {
    QTextDocument* document = box->document();
    // The size the document is laid out for is the box's text width.
    (void)document->size();
    const QTextBlock first = document->firstBlock();
    const QTextLayout* layout = first.layout();
    // An empty document or unlaid block yields a TopLine with empty text, zero width and zero
    // lines.
    if (!layout || layout->lineCount() == 0)
        return {};
    const QTextLine line = layout->lineAt(0);
    // The text is the part of the first paragraph the first line covers, and the width is the
    // width its text takes up.
    return {first.text().mid(line.textStart(), line.textLength()), line.naturalTextWidth(),
            layout->lineCount()};
}

} // namespace zelk::test
