#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

// A file name as the system keeps it, bytes, with the text the program shows for it. Folders
// unpacked from a Japanese Windows archive hold names in code page 932 bytes: such a name is
// shown as code page 932 and still opened, saved and deleted by its own bytes.
class FileName {
public:
    FileName() = default;
    // A name the learner typed or the program made: its bytes are its UTF-8.
    FileName(const QString& text); // NOLINT(google-explicit-constructor): names are typed as text
    // A name read from the system: UTF-8 when it is; else code page 932 when it decodes so
    // without a fault; else its ASCII bytes as they are and every other byte as \xNN. A path is
    // shown one name at a time, so a folder unpacked from a Windows archive inside a UTF-8 one
    // reads right.
    static FileName fromBytes(const QByteArray& bytes);

    // `prefix`, such as a folder path, followed by `rest`, in bytes and in text alike.
    static FileName joined(const FileName& prefix, const FileName& rest);
    // A path as a folder and a name in it: one separator between them, none added after a folder
    // that ends with one (the root "/").
    static FileName inFolder(const FileName& folder, const FileName& name);

    // For a path: the folder part ("." when there is none, "/" for a name at the root) and the
    // last name.
    FileName folderPart() const;
    FileName lastPart() const;
    // For a file name: what comes before its last dot, and what after it ("第1課" and "csv" of
    // "第1課.csv"); a name without a dot has no suffix. The dot is cut in bytes, so a name in code
    // page 932 bytes keeps them.
    FileName completeBaseName() const;
    QString suffix() const;
    // The path made absolute (a relative one from the process's current folder) and clean of
    // "." and ".." parts, doubled and trailing separators, by its bytes, never through a text.
    FileName absolutePath() const;

    const QByteArray& bytes() const { return m_bytes; }
    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_bytes.isEmpty(); }

    // Two names are the same file name when their bytes are.
    friend bool operator==(const FileName& a, const FileName& b) { return a.m_bytes == b.m_bytes; }

private:
    QByteArray m_bytes;
    QString m_text;
};

// Whether a folder, or a link to one, has that path.
bool isFolder(const FileName& path);

} // namespace zelk
