#pragma once

// What the window benchmarks share: the data file in a folder of its own where the windows' file
// lists start, and the program around the benchmarks.

#include "windows/common/Fonts.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>

namespace zelk::bench {

// A fresh temporary folder holding one data file, made the process's current folder: the windows'
// file lists start there, so the benchmarks load the file by its name. A file that cannot be
// written ends the program, as every figure would be of a failed load.
class DataFolder {
public:
    DataFolder(const QString& fileName, const QByteArray& bytes) {
        QFile file(m_folder.filePath(fileName));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
            std::abort();
        file.close();
        QDir::setCurrent(m_folder.path());
    }

    void add(const QString& fileName, const QByteArray& bytes) const {
        QFile file(m_folder.filePath(fileName));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
            std::abort();
    }

private:
    QTemporaryDir m_folder;
};

// Runs the benchmarks asked for on the command line in an offscreen application with the
// program's fonts; `closeWindows` ends the windows while the application still exists.
inline int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& closeWindows) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeWindows();
    return 0;
}

} // namespace zelk::bench
