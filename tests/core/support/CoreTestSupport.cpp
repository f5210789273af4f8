/*
 * Helpers for the card-data tests: tagged page texts, a filler of old field text and a count of
 * open descriptors. There are also a recording window and recording boxes, each of which stores
 * every value it is given and appends a step to steps, so a test can check both the final values
 * and the order of the calls.
 */
#include "support/CoreTestSupport.h"

#include <QStringEncoder>
#include <QUuid>
#include <QtGlobal>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace zelk::test {

QStringList pageTexts(const QString& tag) {
    // Three heading lines, then ten questions and ten answers, 23 lines in all; with the tag "x",
    // the fourth line is "x問1" and the last is "x答10".
    QStringList lines{tag + QStringLiteral("題名"), tag + QStringLiteral("副題"),
                      tag + QStringLiteral("設問")};
    for (int k = 1; k <= 10; ++k)
        lines << tag + QStringLiteral("問%1").arg(k);
    for (int k = 1; k <= 10; ++k)
        lines << tag + QStringLiteral("答%1").arg(k);
    return lines;
}

QByteArray oldText(int page, int field) {
    // For example, oldText(3, 7) is "old 3.7".
    return QByteArray("old ") + QByteArray::number(page) + '.' + QByteArray::number(field);
}

void fillWithOldText(PageTable& table) {
    for (int p = 1; p <= PageTable::PageCapacity; ++p)
        for (int f = 1; f <= CardPage::FieldCount; ++f)
            table.page(p).setField(f, oldText(p, f), TextEncoding::Cp932);
}

int openDescriptorCount() {
    // Counts the entries under /proc/self/fd, so it works only where that Linux directory exists.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

void RecordingWindow::showPageIndicator() {
    indicator = m_table.indicatorText();
    steps << QStringLiteral("indicator ") + indicator;
}

void RecordingWindow::showFileName(const QString& name) {
    fileName = name;
    steps << QStringLiteral("name ") + name;
}

void RecordingWindow::showPage() {
    for (int f = 1; f <= CardPage::FieldCount; ++f)
        boxes.at(f - 1) = m_table.currentPageData().field(f);
    steps << QStringLiteral("page");
}

void RecordingWindow::showFilePath(const QString& filePath) {
    path = filePath;
    steps << QStringLiteral("path ") + filePath;
}

void RecordingWindow::showBuffer(const QByteArray& text) {
    buffer = text;
    steps << QStringLiteral("buffer");
}

void RecordingWindow::turnAllToQuestion() {
    allQuestions = true;
    steps << QStringLiteral("question");
}

void RecordingBoxes::showFileName(const QString& name) {
    fileName = name;
    steps << QStringLiteral("name ") + name;
}

void RecordingBoxes::showBuffer(const QByteArray& text) {
    buffer = text;
    // This is set even for an empty buffer, so a test can tell a buffer that was emptied from one
    // that was never shown.
    bufferTouched = true;
    steps << QStringLiteral("buffer");
}

} // namespace zelk::test
