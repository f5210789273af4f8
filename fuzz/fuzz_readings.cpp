// Any bytes as a data file: the page reading into a page table, the line reading and the field
// reading to the end, the buffer text of a load, the choice of encoding and both codecs. Besides crashing,
// a reading that breaks one of its own rules stops the run.

#include "core/Cp932.h"
#include "core/DataLoader.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCodec.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char* rule) {
    if (!condition) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelk;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // One table for all inputs, as a window keeps its table from load to load.
    static PageTable* const table = new PageTable;
    {
        TextCursor cursor(bytes);
        readPages(cursor, *table);
        require(table->pageCount() >= 0 && table->pageCount() <= PageTable::PageCapacity + 1,
                "page count between 0 and 101");
        require((table->pageCount() == 0) == (bytes.isEmpty() || bytes == "\xEF\xBB\xBF"),
                "no page begun only for zero bytes or a byte-order mark alone");
        require(table->pageCount() == PageTable::PageCapacity + 1 || cursor.atEnd(),
                "the page reading ends at the end of the file or at page 101");
    }

    {
        // The line reading: lines without line ends, each further than the last, up to the end.
        TextCursor cursor(bytes);
        QByteArray buffer = startsWithByteOrderMark(bytes) ? bytes.left(3) : QByteArray();
        qsizetype before = 0;
        while (std::optional<QByteArray> line = cursor.readLine()) {
            require(!line->contains('\r') && !line->contains('\n'), "a line holds no line end");
            require(cursor.position() > before, "each line reading moves on");
            before = cursor.position();
            buffer += *line + "\r\n";
        }
        require(cursor.atEnd(), "the line reading ends at the end of the file");
        require(buffer == linesWithCrLf(bytes), "the buffer text is the mark and the lines, each + CR LF");
        require(linesWithCrLf(buffer) == buffer, "the buffer text reads as the same lines");
        require(workingCopyBytes(bytes) == buffer + "\r\n", "the working copy is the buffer + CR LF");
    }

    {
        // The field reading: each field starts after the last one and holds no line end, but for
        // a quoted field closed on a later line; an unquoted field holds no comma and no
        // surrounding half-width spaces; a quoted field holds no quote.
        TextCursor cursor(bytes);
        qsizetype before = 0;
        while (std::optional<Field> field = cursor.readField()) {
            require(cursor.position() > before, "each field reading moves on");
            require(field->start >= before && field->start < bytes.size(), "a field starts after the last");
            const bool spansLines = field->quoted && !field->unclosedQuote;
            for (char c : field->text)
                require(spansLines || !isLineEnd(c), "a field holds no line end");
            if (field->quoted)
                require(!field->text.contains('"'), "a quoted field holds no quote");
            if (!field->quoted) {
                require(!field->text.contains(','), "an unquoted field holds no comma");
                require(!field->text.startsWith(' ') && !field->text.endsWith(' '),
                        "an unquoted field has no half-width spaces around it");
            } else {
                require(!field->text.contains('"'), "a quoted field holds no quote");
            }
            require(!field->unclosedQuote || field->quoted, "only a quoted field can be unclosed");
            before = cursor.position();
        }
        require(cursor.atEnd(), "the field reading fails only at the end of the file");
    }

    const QString text = Cp932::decode(bytes);
    require(text.size() <= bytes.size(), "one character at most for each byte");
    const bool valid = Cp932::isValid(bytes);
    require(valid != text.contains(QChar::ReplacementCharacter), "U+FFFD shows exactly where bytes are bad");
    if (valid) {
        const Cp932::Encoded encoded = Cp932::encode(text);
        require(encoded.ok, "decoded text encodes again");
    }

    const TextCodec codec = TextCodec::forFile(bytes);
    if (codec.isUtf16()) {
        // Read as UTF-8 (fuzz_import holds the rules of that text).
        require(isValidUtf8(codec.readable(bytes)), "UTF-16 is read as valid UTF-8");
    } else if (codec.isUtf8()) {
        const QByteArrayView body =
            codec.hasByteOrderMark() ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
        if (isValidUtf8(body)) {
            const EncodedText again = codec.encode(codec.decode(bytes));
            require(again.ok && again.bytes == body, "valid UTF-8 decodes and encodes to the same bytes");
        }
    } else {
        bool multiByte = false;
        require(!isValidUtf8(bytes, &multiByte) || !multiByte,
                "code page 932 only for bytes that are not UTF-8 with a multi-byte character");
    }
    return 0;
}
