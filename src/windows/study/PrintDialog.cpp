/*
 * Builds the print dialog: a list of the server's queues followed by one PDF entry, a file name
 * box and a copies box from 1 to 99. Each entry's data is its queue name, and the PDF entry's data
 * is empty, so toFile() follows from an empty printer(). destinationChanged keeps the file box and
 * the print button in step with the entry and the file name. It runs once in the constructor so
 * the first state is right. choosePrinter, chooseFile and setCopies set the same widgets a learner
 * would.
 */
#include "windows/study/PrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

PrintDialog::PrintDialog(const QStringList& printers, const QString& defaultPrinter, QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("CommonDialog1"));
    setWindowTitle(QStringLiteral("印刷"));
    setWindowModality(Qt::WindowModal);

    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("printerName"));
    for (const QString& name : printers)
        m_printers->addItem(name, name);
    // Its data is empty: no queue has an empty name.
    m_printers->addItem(pdfEntryText(), QString());
    // The default, else the first printer as the print system lists them, else the PDF file.
    const int chosen = defaultPrinter.isEmpty() ? -1 : m_printers->findData(defaultPrinter);
    // Example: with queues "a" and "b" and default "b", findData gives 1. With default "x" or none
    // it gives -1, so index 0 is taken: "a", or the PDF entry when there are no queues.
    m_printers->setCurrentIndex(chosen >= 0 ? chosen : 0);

    m_printers->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_file = new QLineEdit(QDir::home().filePath(QStringLiteral("zelk.pdf")), this);
    m_file->setObjectName(QStringLiteral("fileName"));
    // Room for a path of a folder or two under the home folder.
    m_file->setMinimumWidth(m_file->fontMetrics().averageCharWidth() * 48);
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("copies"));
    m_copies->setRange(1, 99);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("プリンタ(&N):"), m_printers);
    form->addRow(QStringLiteral("出力ファイル(&F):"), m_file);
    form->addRow(QStringLiteral("部数(&C):"), m_copies);

    auto* buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(QStringLiteral("印刷"), QDialogButtonBox::AcceptRole);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_printers, &QComboBox::currentIndexChanged, this, &PrintDialog::destinationChanged);
    connect(m_file, &QLineEdit::textChanged, this, &PrintDialog::destinationChanged);
    destinationChanged();
    m_printers->setFocus();
}

QString PrintDialog::printer() const {
    return m_printers->currentData().toString();
}

QString PrintDialog::fileName() const {
    // Empty whenever a queue is chosen, even if the box still holds a path. Trimmed, so a name of
    // spaces counts as empty.
    return toFile() ? m_file->text().trimmed() : QString();
}

int PrintDialog::copies() const {
    return m_copies->value();
}

void PrintDialog::choosePrinter(const QString& name) {
    // A name not in the list leaves the current choice as it was.
    const int index = m_printers->findData(name);
    if (index >= 0)
        m_printers->setCurrentIndex(index);
}

void PrintDialog::chooseFile(const QString& path) {
    // The last entry is always the PDF one, since it is added after every queue.
    m_printers->setCurrentIndex(m_printers->count() - 1);
    m_file->setText(path);
}

void PrintDialog::setCopies(int copies) {
    m_copies->setValue(copies);
}

void PrintDialog::destinationChanged() {
    // The file name matters only for the PDF file, and a PDF file needs one.
    m_file->setEnabled(toFile());
    // Only the PDF entry with a blank name disables printing; "  " trims to empty.
    m_print->setEnabled(!toFile() || !m_file->text().trimmed().isEmpty());
}

} // namespace zelk
