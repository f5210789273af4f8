/*
 * Keeps each name as the bytes the system uses together with a text to show, and cuts and joins
 * paths in bytes, so a name in code page 932 keeps its own bytes; a text is rebuilt only when new
 * bytes go through fromBytes, which decodes each name of a path on its own.
 */
#include "core/FileName.h"

#include "core/Cp932.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

FileName::FileName(const QString& text) : m_bytes(text.toUtf8()), m_text(text) {}

FileName FileName::joined(const FileName& prefix, const FileName& rest) {
    FileName name;
    name.m_bytes = prefix.m_bytes + rest.m_bytes;
    name.m_text = prefix.m_text + rest.m_text;
    return name;
}

FileName FileName::inFolder(const FileName& folder, const FileName& name) {
    // A folder "a" gives "a/" and then the name; the root "/" already ends with the separator and
    // gives "/name".
    if (folder.m_bytes.endsWith('/'))
        return joined(folder, name);
    return joined(joined(folder, QStringLiteral("/")), name);
}

FileName FileName::folderPart() const {
    const qsizetype slash = m_bytes.lastIndexOf('/');
    // For "a/b/c" the slash is at 3 and the folder is "a/b"; for "/c" it is at 0, where left(0)
    // would give an empty folder, so the root is returned.
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return fromBytes(m_bytes.left(slash));
}

FileName FileName::lastPart() const {
    // With no slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    return fromBytes(m_bytes.mid(m_bytes.lastIndexOf('/') + 1));
}

// No byte of a two-byte character in code page 932 is a dot, so the last dot ends the base name.
FileName FileName::completeBaseName() const {
    const FileName name = lastPart();
    const qsizetype dot = name.m_bytes.lastIndexOf('.');
    return dot < 0 ? name : fromBytes(name.m_bytes.left(dot));
}

QString FileName::suffix() const {
    const FileName name = lastPart();
    const qsizetype dot = name.m_bytes.lastIndexOf('.');
    return dot < 0 ? QString() : fromBytes(name.m_bytes.mid(dot + 1)).text();
}

FileName FileName::fromBytes(const QByteArray& bytes) {
    FileName name;
    name.m_bytes = bytes;
    // Decoding part by part lets a UTF-8 folder hold a code page 932 name, which makes the whole
    // path invalid UTF-8; the parts hold no '/', so the recursion ends in the branches below.
    if (bytes.contains('/') && !QByteArrayView(bytes).isValidUtf8()) {
        const QByteArrayList parts = bytes.split('/');
        for (qsizetype i = 0; i < parts.size(); ++i)
            name.m_text += (i ? QStringLiteral("/") : QString()) + fromBytes(parts.at(i)).m_text;
        return name;
    }
    if (QByteArrayView(bytes).isValidUtf8()) {
        name.m_text = QString::fromUtf8(bytes);
        return name;
    }
    if (Cp932::isValid(bytes)) {
        name.m_text = Cp932::decode(bytes);
        return name;
    }
    // Neither: every byte stays visible, the ones beyond ASCII as \xNN.
    name.m_text.clear();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // The bytes 0x41 0xFF become the text "A\xFF".
        if (value < 0x80)
            name.m_text += QLatin1Char(byte);
        else
            name.m_text += QStringLiteral("\\x") + QString::number(value, 16).toUpper();
    }
    return name;
}

FileName FileName::absolutePath() const {
    QByteArray path = m_bytes;
    if (!path.startsWith('/')) {
        QByteArray current(4096, '\0');
        if (::getcwd(current.data(), size_t(current.size())))
            path = QByteArray(current.constData()) + '/' + path;
    }
    QByteArrayList kept;
    // For "/a/./b//../c" the parts kept are a, b, then b goes for "..", then c: the result is
    // "/a/c"; a ".." at the root drops nothing.
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return FileName::fromBytes('/' + kept.join('/'));
}

bool isFolder(const FileName& folder) {
    struct stat status {};
    // An empty folder name stands for the current folder.
    return ::stat(folder.bytes().isEmpty() ? "." : folder.bytes().constData(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

} // namespace zelk
