#pragma once

// Helpers shared by the card-data tests: data files made from Japanese text, a window that records
// what the loader asks of it, a random source that plays back chosen numbers, and file checks.

#include "core/Cp932.h"
#include "core/DataLoader.h"
#include "core/FileName.h"
#include "core/PageTable.h"
#include "core/RandomSource.h"
#include "core/Shuffle.h"
#include "support/DiskBytes.h"
#include "support/ScriptedRandom.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace zelk::test {

// The 23 lines of a page whose texts carry a tag, "<tag>題名", "<tag>問1" ... "<tag>答10".
QStringList pageTexts(const QString& tag);
// Fills every field of every page with "old p.f" so that a test sees which fields a load left.
void fillWithOldText(PageTable& table);
QByteArray oldText(int page, int field);

// How many file descriptors this process holds open.
int openDescriptorCount();

// A study window that records the loader's calls in order, with its boxes as getdata fills them.
class RecordingWindow final : public StudyWindowSteps {
public:
    explicit RecordingWindow(const PageTable& table) : m_table(table) {}

    void showPageIndicator() override;
    void showFileName(const QString& name) override;
    void showPage() override;
    void showFilePath(const QString& path) override;
    void showBuffer(const QByteArray& text) override;
    void turnAllToQuestion() override;

    QStringList steps;                                  // "indicator 1/0", "name a.dat", "page", ...
    std::array<QByteArray, CardPage::FieldCount> boxes; // Text1..Text23 as field numbers 1..23
    QByteArray buffer;                                  // Textlist
    QString indicator = PageTable::newIndicatorText();  // lblrec
    QString fileName;                                   // Textname
    QString path;                                       // status-bar panel 1
    bool allQuestions = false;

private:
    const PageTable& m_table;
};

// A window that does nothing: for loads whose window steps do not matter.
class SilentWindow final : public StudyWindowSteps {
public:
    void showPageIndicator() override {}
    void showFileName(const QString&) override {}
    void showPage() override {}
    void showBuffer(const QByteArray&) override {}
    void turnAllToQuestion() override {}
};

class RecordingBoxes final : public ShuffleBoxes {
public:
    void showFileName(const QString& name) override;
    void showBuffer(const QByteArray& text) override;

    QStringList steps; // "name a.dat", "buffer"
    QString fileName;
    QByteArray buffer;
    bool bufferTouched = false;
};

} // namespace zelk::test
