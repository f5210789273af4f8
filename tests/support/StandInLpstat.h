#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zelk::test {

// A stand-in for the print server's client: an `lpstat` in a folder put first on PATH, which
// waits until a gate file appears (at most 30 s) when asked to, then prints the given answer.
class StandInLpstat {
public:
    explicit StandInLpstat(const QByteArray& answer, bool gated = false);
    ~StandInLpstat();
    StandInLpstat(const StandInLpstat&) = delete;
    StandInLpstat& operator=(const StandInLpstat&) = delete;

    QString gatePath() const { return m_dir.filePath(QStringLiteral("gate")); }
    // Lets a gated stand-in answer.
    void open() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace zelk::test
