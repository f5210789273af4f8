#include "support/CoreTestSupport.h"

#include <QStringEncoder>
#include <QUuid>
#include <QtGlobal>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace zelk::test {

QByteArray sjis(const QString& text) {
    QStringEncoder encoder("CP932", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        qFatal("test text cannot be written in code page 932: %s", qPrintable(text));
    return bytes;
}

QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines)
        out += sjis(line) + "\r\n";
    return out;
}

QStringList pageTexts(const QString& tag) {
    QStringList lines{tag + QStringLiteral("題名"), tag + QStringLiteral("副題"),
                      tag + QStringLiteral("設問")};
    for (int k = 1; k <= 10; ++k)
        lines << tag + QStringLiteral("問%1").arg(k);
    for (int k = 1; k <= 10; ++k)
        lines << tag + QStringLiteral("答%1").arg(k);
    return lines;
}

QByteArray oldText(int page, int field) {
    return QByteArray("old ") + QByteArray::number(page) + '.' + QByteArray::number(field);
}

void fillWithOldText(PageTable& table) {
    for (int p = 1; p <= PageTable::PageCapacity; ++p)
        for (int f = 1; f <= CardPage::FieldCount; ++f)
            table.page(p).setField(f, oldText(p, f), TextEncoding::Cp932);
}

QByteArray readBytes(const FileName& path) {
    const int fd = ::open(path.bytes().constData(), O_RDONLY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        qFatal("test cannot read %s", qPrintable(path.text()));
    return file.readAll();
}

void writeBytes(const FileName& path, const QByteArray& bytes) {
    const int fd = ::open(path.bytes().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) ||
        file.write(bytes) != bytes.size())
        qFatal("test cannot write %s", qPrintable(path.text()));
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

int openDescriptorCount() {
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
    bufferTouched = true;
    steps << QStringLiteral("buffer");
}

} // namespace zelk::test
