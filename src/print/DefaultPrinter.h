#pragma once

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace zelk {

// Where the name of the default printer comes from without asking the print server, in the order
// the printing system's own clients look: the LPDEST and PRINTER variables, then the user's and
// the system's lpoptions file ("Default" line).
struct PrinterSources {
    QProcessEnvironment environment;
    QString userOptionsFile;
    QString systemOptionsFile;

    // The sources of this process: its environment, ~/.cups/lpoptions and the server's lpoptions.
    static PrinterSources system();
};

// The default printer's name as the local sources give it, empty when they name none. Reads two
// small files at most: it never waits for the print server and never loads the print library.
QString defaultPrinterName(const PrinterSources& sources = PrinterSources::system());

// The destination of the "Default" line of an lpoptions file's text ("name" or "name/instance").
QString defaultInOptions(const QByteArray& text);
// The destination named by `lpstat -d` in the C locale, empty for "no system default".
QString defaultInLpstat(const QByteArray& output);
// Whether `lpstat -r` in the C locale says that the scheduler took its connection.
bool schedulerRunningInLpstat(const QByteArray& output);
// The queues that `lpstat -a` in the C locale lists, accepting jobs or not, in its order.
QStringList printersInLpstat(const QByteArray& output);

// The default printer's name as the print server last told it in this run, or nothing when it
// has not answered yet: a window that opens later shows it at once.
std::optional<QString> rememberedDefaultPrinter();

// Asks the print server, through its own client `lpstat -r -d -a`, for the default printer, its
// queues and whether it answers at all. Nothing waits: the question runs as a child process and finished()
// comes when it answers, fails or runs out of time. The server's own client names only a
// destination that exists, so its answer replaces what the local sources say.
class PrintServerQuery : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Pending,
        Answered,   // the server answered; defaultName() is its default, empty for none
        NotRunning, // no server takes connections: printing finds no printer, quickly
        Silent,     // the server did not answer within the time limit
        NoClient,   // lpstat is not installed: nothing is known of the server
    };

    explicit PrintServerQuery(QObject* parent = nullptr);
    ~PrintServerQuery() override;

    // How long the server may take; 3 s unless set before start().
    void setTimeLimit(int milliseconds) { m_limit = milliseconds; }
    // Starts the question; finished() comes once, later, even when lpstat cannot be run.
    void start(const PrinterSources& sources = PrinterSources::system());

    Outcome outcome() const { return m_outcome; }
    // The best name known: the server's answer when it answered, else the local sources' name.
    QString defaultName() const { return m_name; }
    // The server's queues when it answered, else none.
    QStringList printers() const { return m_printers; }

signals:
    void finished();

private:
    void finish(Outcome outcome, const QByteArray& output = {});

    QProcess* m_process = nullptr;
    QTimer m_timer;
    int m_limit = 3000;
    Outcome m_outcome = Outcome::Pending;
    QString m_name;
    QStringList m_printers;
};

} // namespace zelk
