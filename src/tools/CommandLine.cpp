#include "tools/CommandLine.h"

#include <QTextStream>

namespace zelk {

CommandLine::CommandLine(QString command, const char* help)
    : m_command(std::move(command)), m_help(help),
      m_helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}),
      m_versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}) {
    m_parser.addOptions({m_helpOption, m_versionOption});
}

void CommandLine::addOptions(const QList<QCommandLineOption>& options) {
    m_parser.addOptions(options);
}

std::optional<int> CommandLine::parse(const QStringList& arguments) {
    if (!m_parser.parse(arguments)) {
        // The parser's own texts are English; the one a learner meets most is said in Japanese.
        const QStringList unknown = m_parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            return usageError(QStringLiteral("不明なオプションです: %1%2")
                                  .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        return usageError(QStringLiteral("オプションの指定が正しくありません: %1").arg(m_parser.errorText()));
    }
    if (m_parser.isSet(m_helpOption)) {
        QTextStream(stdout) << QString::fromUtf8(m_help);
        return 0;
    }
    if (m_parser.isSet(m_versionOption)) {
        QTextStream(stdout) << versionLine() << '\n';
        return 0;
    }
    return std::nullopt;
}

int CommandLine::usageError(const QString& text) const {
    QTextStream(stderr)
        << QStringLiteral("zelkora-cards %1: %2 (使い方は --help で表示します)\n").arg(m_command, text);
    return 2;
}

QList<FileName>& CommandLine::givenArguments() {
    static QList<FileName> given;
    return given;
}

QStringList CommandLine::takeArguments(int argc, char* argv[]) {
    QList<FileName>& given = givenArguments();
    given.clear();
    QStringList texts;
    for (int i = 0; i < argc; ++i) {
        given.append(FileName::fromBytes(QByteArray(argv[i])));
        texts.append(given.last().text());
    }
    return texts;
}

QList<FileName> CommandLine::fileOperands() const {
    // The operands come in the order they were given, after the program and the command: each is
    // the next given argument with its text. One that was not given so (a test's own list) is
    // taken as typed text.
    const QList<FileName>& given = givenArguments();
    QList<FileName> operands;
    qsizetype next = 2;
    for (const QString& text : m_parser.positionalArguments()) {
        while (next < given.size() && given.at(next).text() != text)
            ++next;
        operands.append(next < given.size() ? given.at(next++) : FileName(text));
    }
    return operands;
}

QString CommandLine::versionLine() {
    return QStringLiteral("zelkora-cards %1").arg(QStringLiteral(ZELK_VERSION));
}

} // namespace zelk
