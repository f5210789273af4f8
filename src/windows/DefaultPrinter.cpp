#include "windows/DefaultPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace zelk {

namespace {

QString cupsServerRoot(const QProcessEnvironment& environment) {
    return environment.value(QStringLiteral("CUPS_SERVERROOT"), QStringLiteral("/etc/cups"));
}

QString defaultInFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return defaultInOptions(file.readAll());
}

QString askLpstat(const QString& lpstat) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Its messages are translated; the C locale gives the one form read here.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(lpstat, {QStringLiteral("-d")});
    // An unreachable server must not hold the window's opening for long.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(500);
        return {};
    }
    return defaultInLpstat(process.readAllStandardOutput());
}

// Whether any print server could answer: one named by the environment or a client.conf, or the
// local server's socket.
bool serverConfigured(const QProcessEnvironment& environment) {
    if (!environment.value(QStringLiteral("CUPS_SERVER")).isEmpty())
        return true;
    const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    for (const QString& path :
         {home + QStringLiteral("/.cups/client.conf"),
          cupsServerRoot(environment) + QStringLiteral("/client.conf"), QStringLiteral("/run/cups/cups.sock"),
          QStringLiteral("/var/run/cups/cups.sock")}) {
        if (QFileInfo::exists(path))
            return true;
    }
    return false;
}

} // namespace

PrinterSources PrinterSources::system() {
    PrinterSources sources;
    sources.environment = QProcessEnvironment::systemEnvironment();
    const QString home = sources.environment.value(QStringLiteral("HOME"), QDir::homePath());
    sources.userOptionsFile = home + QStringLiteral("/.cups/lpoptions");
    sources.systemOptionsFile = cupsServerRoot(sources.environment) + QStringLiteral("/lpoptions");
    const QProcessEnvironment environment = sources.environment;
    sources.askServer = [environment]() -> QString {
        const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
        if (!lpstat.isEmpty())
            return askLpstat(lpstat);
        // No client tools: the print library is the only way left, and only worth loading when
        // there is a server to ask.
        return serverConfigured(environment) ? QPrinterInfo::defaultPrinterName() : QString();
    };
    return sources;
}

QString defaultPrinterName(const PrinterSources& sources) {
    const QString lpdest = sources.environment.value(QStringLiteral("LPDEST"));
    if (!lpdest.isEmpty())
        return lpdest;
    // "lp" in PRINTER is the traditional placeholder, not a choice.
    const QString printer = sources.environment.value(QStringLiteral("PRINTER"));
    if (!printer.isEmpty() && printer != QStringLiteral("lp"))
        return printer;
    for (const QString& file : {sources.userOptionsFile, sources.systemOptionsFile}) {
        const QString chosen = defaultInFile(file);
        if (!chosen.isEmpty())
            return chosen;
    }
    return sources.askServer ? sources.askServer() : QString();
}

QString defaultInOptions(const QByteArray& text) {
    // The first "Default" line counts; "Dest" lines and comments name no default.
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words[0].compare("Default", Qt::CaseInsensitive) == 0)
            return QString::fromLocal8Bit(words[1]);
    }
    return {};
}

QString defaultInLpstat(const QByteArray& output) {
    static const QByteArray marker = "system default destination:";
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(marker))
            return QString::fromLocal8Bit(line.mid(marker.size()).trimmed());
    }
    return {};
}

} // namespace zelk
