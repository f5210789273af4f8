// Any bytes as a word list for `zelkora-cards import`: the file's encoding and its text as read,
// the list's rows read into pairs made safe for data files, and each page of ten pairs encoded as
// the import writes it. Every page must read back through the program's own page reading as the
// very texts that were written, and a file's text must go back to its own bytes.

#include "core/Cp932.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCodec.h"
#include "core/TextCursor.h"
#include "tools/ListImport.h"
#include "tools/PageFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void require(bool condition, const char* rule) {
    if (!condition) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

// The text a page holds: in code page 932 with the code page's look-alikes (￢ for ¬, …) for
// the characters it has none of.
QString asWritten(QString text, const zelk::TextCodec& codec) {
    if (!codec.isUtf8())
        for (QChar& c : text)
            c = QChar(zelk::Cp932::lookAlike(c.unicode()));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelk;
    if (size == 0)
        return 0;
    // The first byte picks the list's file name and header option, as the command line would.
    const char* const extensions[] = {"csv", "tsv", "txt", ""};
    DelimitedList::Options options;
    options.extension = QString::fromLatin1(extensions[data[0] & 3]);
    options.headerRow = (data[0] & 4) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const FileText file = FileText::of(bytes);
    if (file.codec.isUtf16()) {
        // The UTF-8 that the readings take holds the same text, and goes back to UTF-16 that reads
        // as that text again.
        require(isValidUtf8(file.bytes), "UTF-16 is read as valid UTF-8");
        const FileText again = FileText::of(file.codec.fileBytes(file.bytes));
        require(again.codec == file.codec && again.bytes == file.bytes, "UTF-16 text goes back to UTF-16");
    } else {
        require(file.bytes == bytes, "an 8-bit file's text is its bytes");
        require(file.codec.fileBytes(file.bytes) == bytes, "an 8-bit file is written back as it was");
    }

    const QString text = file.codec.decode(file.bytes);
    ImportPairs list;
    if (!importList(text, options, list)) {
        require(text.contains(QChar(0)), "only a text with a NUL character is refused");
        require(list.pairs().empty() && list.warnings().empty(), "a refused list adds nothing");
        return 0;
    }
    list.warnLongTexts();
    require(list.pairs().size() <= ImportPairs::MaxPairs, "no more pairs than an import takes");

    auto table = std::make_unique<PageTable>();
    const std::vector<ImportPair>& pairs = list.pairs();
    for (std::size_t first = 0; first < pairs.size(); first += CardPage::CardCount) {
        PageTexts texts;
        texts.at(0) = QStringLiteral("題名");
        texts.at(1) = QStringLiteral("その1");
        texts.at(2) = QStringLiteral("設問");
        for (std::size_t i = first; i < pairs.size() && i < first + CardPage::CardCount; ++i) {
            const int card = int(i - first) + 1;
            texts.at(CardPage::questionField(card) - 1) = pairs[i].question;
            texts.at(CardPage::answerField(card) - 1) = pairs[i].answer;
        }
        // Without a chosen encoding every text is written: code page 932 with its look-alikes, or
        // UTF-8 for what it cannot hold.
        const PageBytes page = PageFile::encode(texts);
        require(page.ok(), "a page of safe texts is always written");
        const FileText written = FileText::of(page.bytes);
        require(written.codec.encoding() == page.codec.encoding(), "the page reads in its own encoding");
        TextCursor cursor(written.bytes);
        readPages(cursor, *table);
        require(table->pageCount() == 1, "one page a file");
        for (int field = 1; field <= CardPage::FieldCount; ++field)
            require(table->page(1).text(field) == asWritten(texts.at(std::size_t(field - 1)), page.codec),
                    "each field reads back as the text written");
    }
    return 0;
}
