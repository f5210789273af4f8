#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zelk::test {

// A USB stick for a test: a FAT32, exFAT or NTFS image in a folder of its own, mounted through its
// FUSE driver for the user that the tests' children run as, and unmounted at the end. The script
// tests/scripts/lib/sticks.sh does the work for the script tests and for these.
class UsbStick {
public:
    static const QStringList& kinds(); // "fat32", "exfat", "ntfs"
    // Why no stick of `kind` can be mounted on this machine; empty when one can.
    static QString unavailable(const QString& kind);

    // A fresh stick, write-protected when `readOnly`.
    explicit UsbStick(const QString& kind, bool readOnly = false);
    ~UsbStick();
    UsbStick(const UsbStick&) = delete;
    UsbStick& operator=(const UsbStick&) = delete;

    // Takes the stick out and puts it back write-protected, with the files written on it so far.
    // True when it is mounted again.
    bool remountReadOnly();

    bool isMounted() const { return !m_point.isEmpty(); }
    const QString& path() const { return m_point; } // the mount point
    QString filePath(const QString& name) const { return m_point + QLatin1Char('/') + name; }

private:
    QString m_kind;
    QTemporaryDir m_dir;
    QString m_point;
};

} // namespace zelk::test
