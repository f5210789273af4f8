#pragma once

// A learner's home with a file worth protecting and a class folder two levels below it, as an
// archive unpacks or a school server shares it, where links and files can be planted under the
// program's names; and a way to run code as the learner, an ordinary user.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace zelk::test {

// What can be planted under a name: "archive link" (../../.bashrc), "absolute link", "dangling
// link" (to the missing ../../.bash_profile), "hard link" (to .bashrc), "pipe", "classmate's file"
// and "classmate's link" (both of another user, so only when the tests run as root).
const QStringList& plantedKinds();
bool needsSecondUser(const QString& kind);

class PlantedFolder {
public:
    PlantedFolder();
    bool isValid() const { return m_ok; }

    QString home() const { return m_dir.path(); }
    QString folder() const { return m_dir.filePath(QStringLiteral("class/unit")); }
    QString inFolder(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    QString victim() const { return m_dir.filePath(QStringLiteral(".bashrc")); }

    // Plants `kind` under `name` in the class folder; false when it cannot be made.
    bool plant(const QString& kind, const QString& name) const;
    // The learner's .bashrc holds its text and no .bash_profile has been made.
    bool victimUntouched() const;
    static QByteArray victimText();

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Runs `body` as the learner: an ordinary user, also when the tests run as root.
int asLearner(const std::function<int()>& body);

} // namespace zelk::test
