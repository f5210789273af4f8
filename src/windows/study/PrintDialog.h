#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

// The print dialog "CommonDialog1": the printer, or a PDF file for learners without one, and the
// number of copies. Its printers come from the print server before it opens, so nothing in it
// asks the server anything. It offers only what reaches the job: the sheet's paper, margins and
// orientation are its own, so there is no page or printer set-up.
class PrintDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintDialog)
public:
    // printers: the server's queues; defaultPrinter is chosen when it is one of them, else the
    // first queue. The PDF file is the last entry, and the chosen one when there is no printer.
    PrintDialog(const QStringList& printers, const QString& defaultPrinter, QWidget* owner);

    static QString pdfEntryText() { return QStringLiteral("PDF ファイルに出力"); }

    // The queue chosen, empty when the sheet goes to a PDF file.
    QString printer() const;
    bool toFile() const { return printer().isEmpty(); }
    QString fileName() const;
    int copies() const;

    void choosePrinter(const QString& name);
    void chooseFile(const QString& path);
    void setCopies(int copies);

private:
    void destinationChanged();

    QComboBox* m_printers = nullptr;
    QLineEdit* m_file = nullptr;
    QSpinBox* m_copies = nullptr;
    QPushButton* m_print = nullptr;
};

} // namespace zelk
