#pragma once

#include "core/FileName.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk {

// One subcommand's command line. Every subcommand answers -h/--help with its own help text,
// -v/--version with the version line, and a wrong command line with one line on the standard
// error and exit status 2, all in the same form; the subcommand adds its own options and reads
// them here.
class CommandLine {
public:
    // `command` is the subcommand's name as typed, `help` its whole help text (UTF-8).
    CommandLine(QString command, const char* help);

    void addOptions(const QList<QCommandLineOption>& options);

    // Parses the arguments (the program name first). Returns the exit status when the command
    // line has been answered here (help or version: 0, a wrong command line: 2), or nothing when
    // the subcommand is to run.
    std::optional<int> parse(const QStringList& arguments);

    bool isSet(const QCommandLineOption& option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption& option) const { return m_parser.value(option); }
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }
    // The positional arguments as files, each opened by the bytes the shell gave (a name in code
    // page 932 bytes stays that name).
    QList<FileName> fileOperands() const;
    // An option's value as a file or folder, with the bytes the shell gave, however it was given
    // (-o VALUE, -oVALUE, --output VALUE, --output=VALUE); the last one counts, as for value().
    FileName fileValue(const QCommandLineOption& option) const;

    // The program's arguments as the shell gave them, kept with their bytes; their texts are what
    // the parsing takes. Qt's own list of arguments would lose bytes that are not UTF-8.
    static QStringList takeArguments(int argc, char* argv[]);

    // Tells what is wrong with the command line and returns the exit status for it, 2.
    int usageError(const QString& text) const;

    // "zelkora-cards VERSION", as --version prints it.
    static QString versionLine();

private:
    static QList<FileName>& givenArguments();
    // The argument at `index` of the parsed list as the shell gave it; one that was not given so
    // (a test's own list) is taken as typed text.
    FileName givenArgument(qsizetype index) const;

    QString m_command;
    const char* m_help;
    QCommandLineParser m_parser;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_versionOption;
    QStringList m_arguments;        // as parsed
    QStringList m_namesTakingValue; // of the options that take a value
};

} // namespace zelk
