/*
 * Runs a private CUPS scheduler inside a temporary folder on a free loopback port, so tests can
 * add cups-pdf queues, print to them and find the PDFs written. missing names the first absent
 * program or file so a test can skip; start must succeed before run, addPdfQueue or waitForOutput
 * is of use. Client commands get the server address and job user through clientEnvironment, and
 * start also sets them in this process; the destructor stops cupsd and unsets them. SilentServer
 * runs a python3 listener that accepts connections but never answers, programChildren lists this
 * program's live child processes other than those two servers, and ScopedEnvironment sets a
 * variable for one scope.
 */
#include "PrintServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelk::test {

namespace {

// Fixed install paths of the scheduler, the PDF backend and its driver; missing checks each of
// them.
const QString Cupsd = QStringLiteral("/usr/sbin/cupsd");
const QString PdfBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString PdfDriver = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// A user the system does not know: the PDF printer writes such jobs to its anonymous folder.
const QByteArray JobUser = "zelk-test-nobody";

// A port of 127.0.0.1 that nothing listens on now.
int freePort() {
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads; 0 is
    // returned when the socket cannot be made or bound.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

// Creates or truncates the file; success means it opened and the write did not return -1.
bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// Asks the process to end, then kills it if it has not finished within 10 seconds.
void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

PrintServer::~PrintServer() {
    stop();
    qunsetenv("CUPS_SERVER");
    qunsetenv("CUPS_USER");
}

void PrintServer::stop() {
    stopProcess(m_cupsd);
}

// Returns an empty string when everything is present, else a message naming the first missing path
// or tool.
QString PrintServer::missing() {
    for (const QString& path : {Cupsd, PdfBackend, PdfDriver}) {
        if (!QFileInfo::exists(path))
            return path + QStringLiteral(" is not installed");
    }
    for (const QString& tool : {QStringLiteral("lpadmin"), QStringLiteral("lp"), QStringLiteral("lpstat")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool + QStringLiteral(" is not installed");
    }
    return {};
}

// Returns an empty string once the scheduler answers, otherwise the reason it could not start,
// with the tail of its error log where there is one.
QString PrintServer::start() {
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    const int port = freePort();
    if (port == 0)
        return QStringLiteral("no free port");
    m_address = QStringLiteral("127.0.0.1:%1").arg(port);
    const QString root = m_dir.path();
    // Filters run as the lp user: the folders must be open to it.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // These folders are the ones named in cups-files.conf below; cupsd needs them to exist before
    // it starts.
    for (const QString& folder : {QStringLiteral("conf"), QStringLiteral("spool/tmp"),
                                  QStringLiteral("cache"), QStringLiteral("state"), QStringLiteral("log")}) {
        if (!QDir(root).mkpath(folder))
            return QStringLiteral("cannot make ") + folder;
    }
    const QString conf = root + QStringLiteral("/conf/");
    // cupsd.conf makes the scheduler listen only on the chosen address; cups-files.conf keeps
    // every path it writes under root, while ServerBin and DataDir point at the system install so
    // its filters and backends are used.
    const bool written =
        writeFile(conf + QStringLiteral("cupsd.conf"),
                  QStringLiteral("Listen %1\nLogLevel debug\nWebInterface No\nBrowsing No\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                 "</Policy>\n")
                      .arg(m_address)) &&
        writeFile(conf + QStringLiteral("cups-files.conf"),
                  QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                 "CacheDir %1/cache\nStateDir %1/state\nServerBin /usr/lib/cups\n"
                                 "DataDir /usr/share/cups\nAccessLog %1/log/access_log\n"
                                 "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n")
                      .arg(root));
    if (!written)
        return QStringLiteral("cannot write the configuration");

    // Merged channels let the readAll below give all of cupsd's output if it ends early.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.setStandardInputFile(QProcess::nullDevice());
    // -f keeps cupsd in the foreground so QProcess tracks it and can stop it; -c and -s name the
    // two configuration files.
    m_cupsd.start(Cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf + QStringLiteral("cupsd.conf"),
                          QStringLiteral("-s"), conf + QStringLiteral("cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000))
        return QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();

    // Set in this process as well, so printing from the code under test reaches the private
    // scheduler under the unknown user.
    qputenv("CUPS_SERVER", m_address.toUtf8());
    qputenv("CUPS_USER", JobUser);
    // Polls every 100 ms for up to 20 seconds until lpstat reports the scheduler running.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_cupsd.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(m_cupsd.readAll()) + log();
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-r")})
                .contains(QStringLiteral("scheduler is running")))
            return {};
        QThread::msleep(100);
    }
    return QStringLiteral("cupsd does not answer: ") + log();
}

// LC_ALL=C keeps lpstat's messages in English, which start matches; LPDEST and PRINTER are removed
// so no default destination from the caller's environment applies.
QProcessEnvironment PrintServer::clientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), m_address);
    environment.insert(QStringLiteral("CUPS_USER"), QString::fromLatin1(JobUser));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LPDEST"));
    environment.remove(QStringLiteral("PRINTER"));
    return environment;
}

// Returns a null string on a 30-second timeout, an abnormal exit or a non-zero status; on success
// it returns "" rather than null for empty output, so callers can tell success by isNull.
QString PrintServer::run(const QString& command, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(command, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return output.isNull() ? QStringLiteral("") : output;
}

// -E enables the queue and lets it accept jobs; each option becomes its own -o, so {"media=A4"}
// adds "-o media=A4".
bool PrintServer::addPdfQueue(const QString& name, const QStringList& options) const {
    QStringList arguments{QStringLiteral("-p"),
                          name,
                          QStringLiteral("-E"),
                          QStringLiteral("-v"),
                          QStringLiteral("cups-pdf:/"),
                          QStringLiteral("-P"),
                          PdfDriver};
    for (const QString& option : options)
        arguments << QStringLiteral("-o") << option;
    return !run(QStringLiteral("lpadmin"), arguments).isNull();
}

// Uses the default folder unless cups-pdf.conf has an "AnonDirName folder" line of exactly two
// words; the last such line wins.
QString PrintServer::anonymousFolder() {
    QString folder = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : conf.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() == 2 && words[0] == "AnonDirName")
                folder = QString::fromLocal8Bit(words[1]);
        }
    }
    return folder;
}

// Reads the driver's *PaperDimension and *ImageableArea lines for the paper and turns the area
// into a rectangle measured from the top-left corner, or nullopt if either line is absent.
std::optional<QRectF> PrintServer::printableArea(const QString& paper) {
    QFile driver(PdfDriver);
    if (!driver.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QSizeF> size;
    std::optional<QRectF> area; // PostScript's: from the lower-left corner, y upwards
    const QByteArray key = paper.toLatin1();
    for (const QByteArray& line : driver.readAll().split('\n')) {
        // The numbers sit between the first and last double quotes of a line; lines without them
        // are skipped.
        const int open = line.indexOf('"');
        const int close = line.lastIndexOf('"');
        if (open < 0 || close <= open)
            continue;
        const QList<QByteArray> numbers = line.mid(open + 1, close - open - 1).simplified().split(' ');
        // The paper key must be followed by '/', so one key does not match another that starts
        // with it; later matching lines replace earlier ones.
        if (line.startsWith("*PaperDimension " + key + '/') && numbers.size() == 2)
            size = QSizeF(numbers[0].toDouble(), numbers[1].toDouble());
        if (line.startsWith("*ImageableArea " + key + '/') && numbers.size() == 4)
            area = QRectF(QPointF(numbers[0].toDouble(), numbers[1].toDouble()),
                          QPointF(numbers[2].toDouble(), numbers[3].toDouble()));
    }
    if (!size || !area)
        return std::nullopt;
    // The area's bottom() is its upper edge in PostScript terms; with height 842 and area "18 36
    // 577 806" the result is x 18, y 842 - 806 = 36, 559 wide, 770 high.
    return QRectF(area->left(), size->height() - area->bottom(), area->width(), area->height());
}

// Polls every 200 ms for up to 60 seconds; only when lpstat -o succeeds with no pending jobs does
// it look for jobName*.pdf files, newest first, and returns the first whose name is not in before,
// or an empty string on timeout.
QString PrintServer::waitForOutput(const QStringList& before, const QString& jobName) const {
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        const QString pending = run(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        if (!pending.isNull() && pending.trimmed().isEmpty()) {
            const QFileInfoList files =
                QDir(anonymousFolder())
                    .entryInfoList({jobName + QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            for (const QFileInfo& file : files) {
                if (!before.contains(file.fileName()))
                    return file.filePath();
            }
        }
        QThread::msleep(200);
    }
    return {};
}

// Gives the last 4000 bytes of the error log, or an empty string if it cannot be read.
QString PrintServer::log() const {
    QFile file(m_dir.filePath(QStringLiteral("log/error_log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll().right(4000));
}

SilentServer::~SilentServer() {
    stopProcess(m_listener);
}

// Returns an empty string once the listener reports its port and m_address is set; the script
// keeps every accepted socket in a list so connections stay open unanswered.
QString SilentServer::start() {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QStringLiteral("python3 is not installed");
    // Takes every connection, reads nothing and answers nothing; prints its port once listening.
    const QString script = QStringLiteral("import socket, sys\n"
                                          "s = socket.socket()\n"
                                          "s.bind(('127.0.0.1', 0))\n"
                                          "s.listen(64)\n"
                                          "print(s.getsockname()[1], flush=True)\n"
                                          "held = []\n"
                                          "while True:\n"
                                          "    held.append(s.accept()[0])\n");
    m_listener.setStandardInputFile(QProcess::nullDevice());
    m_listener.start(python, {QStringLiteral("-c"), script});
    if (!m_listener.waitForStarted(10000))
        return QStringLiteral("the listener did not start");
    const QDeadlineTimer deadline(10000);
    // Waits up to 10 seconds in 100 ms steps for the line with the port.
    while (!m_listener.canReadLine() && !deadline.hasExpired())
        m_listener.waitForReadyRead(100);
    // A line that is not a number gives 0, which the check below refuses.
    const int port = m_listener.readLine().trimmed().toInt();
    if (port <= 0)
        return QStringLiteral("the listener has no port");
    m_address = QStringLiteral("127.0.0.1:%1").arg(port);
    return {};
}

// Scans /proc for processes whose parent is this program, skipping zombies and the two servers
// started here, and returns their names.
QStringList programChildren() {
    QStringList children;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces and brackets, the rest does not.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // Skipping ") " leaves the state first and the parent pid second: "123 (my prog) S 456
        // ..." gives "S" and "456".
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() < 2 || rest[0] == "Z" || QString::fromLatin1(rest[1]) != self)
            continue;
        const QString name = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
        if (name != QStringLiteral("cupsd") && name != QStringLiteral("python3"))
            children << name;
    }
    return children;
}

// Records the old value and whether the variable was set at all, so the destructor can restore a
// set-but-empty variable rather than unset it.
ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value)
    : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (m_wasSet)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

} // namespace zelk::test
