#pragma once

#include <QStringList>

// The subcommands of zelkora-cards. Each takes its own arguments (the program name and the
// subcommand's name first, as QCommandLineParser expects) and returns the exit status.
int runCheck(const QStringList& arguments);
int runDump(const QStringList& arguments);
int runSheet(const QStringList& arguments);
int runImport(const QStringList& arguments);
int runExport(const QStringList& arguments);
