#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>

namespace zelk {

// Where the name of the default printer comes from, in the order the printing system's own
// clients look: the LPDEST and PRINTER variables, the user's and then the system's lpoptions
// file ("Default" line), and last the print server's own default.
struct PrinterSources {
    QProcessEnvironment environment;
    QString userOptionsFile;
    QString systemOptionsFile;
    std::function<QString()> askServer;

    // The sources of this process: its environment, ~/.cups/lpoptions, the server's lpoptions,
    // and the server asked through lpstat (or the print library when lpstat is not installed
    // but a server is configured).
    static PrinterSources system();
};

// The default printer's name, empty when there is none. Read without loading the print library
// into the program where it can be helped: only printing needs that.
QString defaultPrinterName(const PrinterSources& sources = PrinterSources::system());

// The destination of the "Default" line of an lpoptions file's text ("name" or "name/instance").
QString defaultInOptions(const QByteArray& text);
// The destination named by `lpstat -d` in the C locale, empty for "no system default".
QString defaultInLpstat(const QByteArray& output);

} // namespace zelk
