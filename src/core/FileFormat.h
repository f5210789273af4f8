#pragma once

#include "core/TextCodec.h"

#include <QByteArray>
#include <QByteArrayView>

namespace zelk {

// The line end a file is written with.
enum class LineEnd : unsigned char { CrLf, Lf, Cr };

// How one file's text is written: its encoding, with or without a byte-order mark, and its line
// end. The editor takes it from the file it loads and saves in it, so a file keeps the form its
// author's own editor gave it. A new file is code page 932 with CR LF, as data files always were.
class FileFormat {
public:
    FileFormat() = default;
    FileFormat(TextCodec codec, LineEnd lineEnd) : m_codec(codec), m_lineEnd(lineEnd) {}

    // The encoding as TextCodec::forFile decides it, and the line end the file uses most. CR LF
    // wins every tie it is in and stands for a file without line ends, LF wins a tie with the lone
    // CR; a LF CR pair counts as CR LF, the pair the program writes.
    static FileFormat of(QByteArrayView bytes);
    // The same for a file's text as the readings take it (FileText, FileBytes) and its codec.
    static FileFormat of(QByteArrayView readable, const TextCodec& codec);

    const TextCodec& codec() const { return m_codec; }
    LineEnd lineEnd() const { return m_lineEnd; }
    QByteArrayView lineEndBytes() const;
    // The same line end in UTF-8 without a byte-order mark, as Linux editors write it.
    FileFormat asUtf8() const { return FileFormat(TextCodec(TextEncoding::Utf8), m_lineEnd); }

    bool operator==(const FileFormat&) const = default;

private:
    TextCodec m_codec;
    LineEnd m_lineEnd = LineEnd::CrLf;
};

} // namespace zelk
