#pragma once

#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace zelk::test {

// A print server of the test's own: cupsd with its own configuration, spool, cache and log
// folders, listening on a free port of 127.0.0.1 only, with the virtual PDF printer's driver.
// Jobs run under a user name that does not exist, so the PDF printer writes them into its folder
// for anonymous jobs. Stopped by its process id when the object goes.
class PrintServer {
public:
    PrintServer() = default;
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    // Why the test cannot have a server here (cupsd or the PDF printer not installed), or empty.
    static QString missing();

    // Starts cupsd and waits (at most 20 s) until it answers; empty on success, else what failed.
    QString start();
    // "127.0.0.1:port", for CUPS_SERVER.
    QString address() const { return m_address; }
    // Ends cupsd by its process id; clients still look for it at its address.
    void stop();
    qint64 pid() const { return m_cupsd.processId(); }

    // Runs one of the print system's commands against this server (at most 30 s); its output
    // and errors, or a null string when it failed.
    QString run(const QString& command, const QStringList& arguments) const;
    // Adds a queue of the virtual PDF printer, accepting and enabled, with the given options.
    bool addPdfQueue(const QString& name, const QStringList& options = {}) const;
    // The environment a client of this server sees; also put into this process by start().
    QProcessEnvironment clientEnvironment() const;

    // Where the PDF printer writes jobs of unknown users.
    static QString anonymousFolder();
    // The printable area the PDF printer's driver gives a paper (by its name in the driver), in
    // points from the paper's top-left corner.
    static std::optional<QRectF> printableArea(const QString& paper);
    // The newest PDF file in the anonymous folder that was not in `before` and whose name begins
    // with the job's name, once every job has ended (waits at most 60 s); empty when none came.
    QString waitForOutput(const QStringList& before, const QString& jobName) const;
    QString log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_address;
};

// A print server that takes connections on 127.0.0.1 and never answers: a small python3
// listener, stopped by its process id when the object goes.
class SilentServer {
public:
    SilentServer() = default;
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // Empty on success, else what failed.
    QString start();
    QString address() const { return m_address; }

private:
    QProcess m_listener;
    QString m_address;
};

// The command names of this process's living children, leaving out the test's own servers
// (cupsd and the silent listener): what the program started and left running.
QStringList programChildren();

// Sets an environment variable for the life of the object, and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_wasSet;
};

} // namespace zelk::test
