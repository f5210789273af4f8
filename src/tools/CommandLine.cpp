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
    for (const QCommandLineOption& option : options)
        if (!option.valueName().isEmpty())
            m_namesTakingValue += option.names();
}

std::optional<int> CommandLine::parse(const QStringList& arguments) {
    m_arguments = arguments;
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

FileName CommandLine::givenArgument(qsizetype index) const {
    // The parsed list is the program and its command as one argument, then the rest as given.
    const QList<FileName>& given = givenArguments();
    const QString& text = m_arguments.at(index);
    if (index > 0 && index + 1 < given.size() && given.at(index + 1).text() == text)
        return given.at(index + 1);
    return FileName(text);
}

FileName CommandLine::fileValue(const QCommandLineOption& option) const {
    // The arguments are read as the parser reads them, to find the one that holds the last value
    // and where in it the value starts; its bytes are then taken from there.
    const QStringList names = option.names();
    qsizetype holder = -1;
    qsizetype start = 0;
    const auto found = [&](const QString& name, qsizetype index, qsizetype from) {
        if (names.contains(name)) {
            holder = index;
            start = from;
        }
    };
    for (qsizetype i = 1; i < m_arguments.size(); ++i) {
        const QString& argument = m_arguments.at(i);
        if (argument == u"--")
            break;
        if (argument.startsWith(u"--")) {
            const qsizetype equals = argument.indexOf(u'=');
            const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            if (!m_namesTakingValue.contains(name))
                continue;
            if (equals >= 0) {
                found(name, i, equals + 1);
            } else {
                found(name, i + 1, 0);
                ++i;
            }
        } else if (argument.startsWith(u'-')) {
            // Short options may be run together; one that takes a value takes the rest of the
            // argument ("-oVALUE", "-o=VALUE") or else the next one.
            for (qsizetype pos = 1; pos < argument.size(); ++pos) {
                const QString name = argument.mid(pos, 1);
                if (!m_namesTakingValue.contains(name))
                    continue;
                if (pos + 1 < argument.size()) {
                    found(name, i, pos + 1 + (argument.at(pos + 1) == u'=' ? 1 : 0));
                } else {
                    found(name, i + 1, 0);
                    ++i;
                }
                break;
            }
        }
    }
    const QString value = m_parser.value(option);
    if (holder < 0 || holder >= m_arguments.size() || m_arguments.at(holder).mid(start) != value)
        return FileName(value);
    // What comes before the value is the option's ASCII name, one byte a character.
    const FileName argument = givenArgument(holder);
    if (!argument.bytes().startsWith(m_arguments.at(holder).left(start).toUtf8()))
        return FileName(value);
    return FileName::fromBytes(argument.bytes().mid(start));
}

QString CommandLine::versionLine() {
    return QStringLiteral("zelkora-cards %1").arg(QStringLiteral(ZELK_VERSION));
}

} // namespace zelk
