#include "support/TestSupport.h"

#include "core/Cp932.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace zelk::test {

MessageAnswer ScriptedMessages::show(QWidget*, const MessageRequest& request) {
    shown.append(request);
    if (request.buttons == MessageRequest::Buttons::Ok)
        return AnswerOk;
    if (answers.empty())
        return AnswerYes;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

ScriptedMessages& ScriptedMessages::install() {
    auto port = std::make_unique<ScriptedMessages>();
    ScriptedMessages& ref = *port;
    setMessagePort(std::move(port));
    return ref;
}

DataFolder::DataFolder() {
    Q_ASSERT(m_dir.isValid());
}

QString DataFolder::filePath(const QString& name) const {
    return m_dir.filePath(name);
}

void DataFolder::writeLines(const QString& name, const QStringList& lines) const {
    QByteArray bytes;
    for (const QString& line : lines) {
        const Cp932::Encoded encoded = Cp932::encode(line);
        Q_ASSERT(encoded.ok);
        bytes += encoded.bytes + "\r\n";
    }
    writeBytes(name, bytes);
}

void DataFolder::writeBytes(const QString& name, const QByteArray& bytes) const {
    QFile file(filePath(name));
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    Q_ASSERT(opened);
    file.write(bytes);
}

QByteArray DataFolder::readBytes(const QString& name) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool DataFolder::exists(const QString& name) const {
    return QFileInfo::exists(filePath(name));
}

QStringList DataFolder::page(const QString& prefix) {
    QStringList lines{prefix + QStringLiteral("タイトル"), prefix + QStringLiteral("副題"),
                      prefix + QStringLiteral("設問文")};
    for (int k = 1; k <= 10; ++k)
        lines << prefix + QStringLiteral("問%1").arg(k);
    for (int k = 1; k <= 10; ++k)
        lines << prefix + QStringLiteral("答%1").arg(k);
    return lines;
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace zelk::test
