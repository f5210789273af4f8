#include "print/DefaultPrinter.h"

#include <QDir>
#include <QFile>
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

std::optional<QString>& remembered() {
    static std::optional<QString> name;
    return name;
}

} // namespace

PrinterSources PrinterSources::system() {
    PrinterSources sources;
    sources.environment = QProcessEnvironment::systemEnvironment();
    const QString home = sources.environment.value(QStringLiteral("HOME"), QDir::homePath());
    sources.userOptionsFile = home + QStringLiteral("/.cups/lpoptions");
    sources.systemOptionsFile = cupsServerRoot(sources.environment) + QStringLiteral("/lpoptions");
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
    return {};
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

bool schedulerRunningInLpstat(const QByteArray& output) {
    for (const QByteArray& line : output.split('\n')) {
        if (line.trimmed() == "scheduler is running")
            return true;
    }
    return false;
}

QStringList printersInLpstat(const QByteArray& output) {
    // "NAME accepting requests since ..." or "NAME not accepting requests since ...", each
    // followed by an indented reason line; a queue name holds no space.
    QStringList names;
    for (const QByteArray& line : output.split('\n')) {
        if (line.isEmpty() || line.front() == ' ' || line.front() == '\t')
            continue;
        const QList<QByteArray> words = line.split(' ');
        const bool accepting = words.size() >= 3 && words[1] == "accepting" && words[2] == "requests";
        const bool refusing =
            words.size() >= 4 && words[1] == "not" && words[2] == "accepting" && words[3] == "requests";
        if (accepting || refusing)
            names << QString::fromLocal8Bit(words[0]);
    }
    return names;
}

std::optional<QString> rememberedDefaultPrinter() {
    return remembered();
}

PrintServerQuery::PrintServerQuery(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(Outcome::Silent); });
}

PrintServerQuery::~PrintServerQuery() {
    // A question still running is given up; lpstat ends at once on SIGKILL.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void PrintServerQuery::start(const PrinterSources& sources) {
    m_outcome = Outcome::Pending;
    m_name = defaultPrinterName(sources);
    m_printers.clear();
    const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    if (lpstat.isEmpty()) {
        // The print library would know, but asking through it blocks; only printing loads it.
        QTimer::singleShot(0, this, [this] { finish(Outcome::NoClient); });
        return;
    }
    m_process = new QProcess(this);
    QProcessEnvironment environment = sources.environment;
    // Its messages are translated; the C locale gives the one form read here.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    m_process->setProcessEnvironment(environment);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this,
            [this] { finish(Outcome::Answered, m_process->readAllStandardOutput()); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(Outcome::NoClient);
    });
    m_timer.start(m_limit);
    // -r connects only; -d asks the server for its default (or checks the one the environment
    // or an lpoptions file names), so a server that takes connections but never answers
    // keeps lpstat waiting and runs out of time here; -a lists the queues.
    m_process->start(lpstat, {QStringLiteral("-r"), QStringLiteral("-d"), QStringLiteral("-a")});
}

void PrintServerQuery::finish(Outcome outcome, const QByteArray& output) {
    if (m_outcome != Outcome::Pending)
        return;
    m_timer.stop();
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            // The killed child is reaped when it has gone, not waited for here; it stays the
            // query's, so that nothing of it outlives the query.
            connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
        } else {
            m_process->deleteLater();
        }
        m_process = nullptr;
    }
    if (outcome == Outcome::Answered && !schedulerRunningInLpstat(output))
        outcome = Outcome::NotRunning;
    if (outcome == Outcome::Answered) {
        m_name = defaultInLpstat(output);
        m_printers = printersInLpstat(output);
        remembered() = m_name;
    }
    m_outcome = outcome;
    emit finished();
}

} // namespace zelk
