// Any bytes as the twenty card texts and the print settings of one sheet, printed into the
// recording surface of the tests. The lines drawn must be those of the wrapping rule, worked out
// here the slow and obvious way, as far as they lie on the paper; the measuring work must stay
// near the length of the texts; a failing device must end the print. Besides crashing, a
// sheet that breaks one of these rules stops the run.
//
// Input: byte 0 and 1 the horizontal and vertical adjustment, byte 2 copies and the device,
// byte 3 the line height, byte 4 the paper's lower edge, byte 5 the failing drawing, then the
// texts, separated by U+001F, in UTF-8 or (byte 2, bit 7) as raw UTF-16.

#include "print/PrintSheet.h"
#include "support/RecordingSurface.h"

#include <QList>
#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using zelk::SheetOffsets;
using zelk::SheetTexts;
namespace sheet = zelk::sheet;

void require(bool condition, const char* rule) {
    if (!condition) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

// Widths of single characters, in millimetres; a text is as wide as its characters together.
enum class Pitch { Mincho, Even, NoWidthMarks, WideW, Count };

double characterWidth(Pitch pitch, QStringView character) {
    const char32_t c =
        character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
    const bool half = c <= 0xFF || (c >= 0xFF61 && c <= 0xFF9F);
    const double mincho = half ? 1.852 : 3.704;
    switch (pitch) {
    case Pitch::Even:
        return 4.0;
    case Pitch::NoWidthMarks: {
        const QChar::Category category = QChar::category(c);
        const bool noWidth = category == QChar::Other_Control || category == QChar::Other_Format ||
                             category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
        return noWidth ? 0.0 : mincho;
    }
    case Pitch::WideW:
        return c == U'W' ? 80.0 : mincho;
    default:
        return mincho;
    }
}

qsizetype characterLength(QStringView text, qsizetype pos) {
    return text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate() ? 2 : 1;
}

double widthOf(Pitch pitch, QStringView text) {
    double width = 0;
    for (qsizetype i = 0; i < text.size(); i += characterLength(text, i))
        width += characterWidth(pitch, text.sliced(i, characterLength(text, i)));
    return width;
}

struct Line {
    QString text;
    int number; // its place in the cell, lineHeight apart
};

// The wrapping rule, one character at a time, to the end of the text: a line ends at CR LF, a
// lone CR or a lone LF (none printed), or before the character that makes it wider than the
// cell; a first character wider than the cell stands alone. Empty lines are not drawn.
QList<Line> wrapped(Pitch pitch, QStringView text, double cellWidth) {
    QList<Line> lines;
    qsizetype start = 0;
    for (int number = 0; start < text.size(); ++number) {
        qsizetype end = start;
        qsizetype next = text.size();
        double width = 0;
        while (end < text.size()) {
            const QChar c = text[end];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                const bool pair =
                    c == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n');
                next = end + (pair ? 2 : 1);
                break;
            }
            const qsizetype length = characterLength(text, end);
            width += characterWidth(pitch, text.sliced(end, length));
            if (width > cellWidth) {
                if (end == start)
                    end += length;
                next = end;
                break;
            }
            end += length;
        }
        if (end > start)
            lines.append({text.sliced(start, end - start).toString(), number});
        start = next;
    }
    return lines;
}

QString adjustmentText(std::uint8_t byte) {
    static const char* const odd[] = {"",    " 3 ",  "abc", "1e3", "-0",  "nan",
                                      "inf", "0x10", "+4",  "1,5", "2.5", "- 1"};
    constexpr int oddCount = sizeof odd / sizeof *odd;
    if (byte < 256 - oddCount)
        return QString::number(int(byte % 21) - 10);
    return QString::fromLatin1(odd[byte - (256 - oddCount)]);
}

SheetTexts textsOf(const std::uint8_t* data, std::size_t size, bool utf16) {
    QString all;
    if (utf16) {
        all.resize(qsizetype(size / 2));
        for (std::size_t i = 0; i + 1 < size; i += 2)
            all[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
    } else {
        all = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    const QList<QStringView> parts = QStringView(all).split(QChar(0x1F));
    SheetTexts texts;
    for (int i = 0; i < parts.size() && i < 2 * SheetTexts::CardCount; ++i) {
        QString& text = i % 2 == 0 ? texts.questions.at(i / 2) : texts.answers.at(i / 2);
        text = parts.at(i).toString();
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t Settings = 6;
    if (size < Settings)
        return 0;
    const QString horizontal = adjustmentText(data[0]);
    const QString vertical = adjustmentText(data[1]);
    const int copies = 1 + (data[2] & 3) % 3;
    const bool deviceMakesCopies = data[2] & 4;
    const auto pitch = static_cast<Pitch>((data[2] >> 3) % int(Pitch::Count));
    const bool utf16 = data[2] & 0x80;
    const double lineHeight = 0.5 + (data[3] % 64) * 0.25;
    const double paperBottom = 150.0 + data[4];
    const int failingDrawing = data[5] < 200 ? -1 : (data[5] - 200) * 3;
    const SheetTexts texts = textsOf(data + Settings, size - Settings, utf16);

    RecordingSurface surface([pitch](QStringView text) { return widthOf(pitch, text); }, lineHeight);
    surface.deviceMakesCopies = deviceMakesCopies;
    surface.devicePaperBottom = paperBottom;
    surface.failingDrawing = failingDrawing;
    const bool printed = zelk::printsheet(surface, texts, horizontal, vertical, copies);

    const std::optional<double> h = zelk::readAdjustment(horizontal);
    const std::optional<double> v = zelk::readAdjustment(vertical);
    if (!h || !v) {
        require(!printed, "an adjustment that is no number fails the print");
        require(surface.drawings().isEmpty(), "an adjustment that is no number draws nothing");
        return 0;
    }

    // Every drawing of the sheet, worked out here: per page the frame, then the texts' lines
    // that begin above the paper's lower edge.
    const SheetOffsets offsets = SheetOffsets::forAdjustment(*h, *v);
    QList<RecordingSurface::Call> expected;
    qsizetype textLength = 0;
    const int pages = deviceMakesCopies ? 1 : copies;
    for (int page = 1; page <= pages; ++page) {
        for (const double x : {sheet::LeftCircleX, sheet::RightCircleX}) {
            for (int row = 1; row <= sheet::RowCount; ++row)
                expected.append({RecordingSurface::Kind::Circle,
                                 offsets.device(x, sheet::circleCentreY(row)),
                                 {},
                                 sheet::CircleRadius,
                                 {},
                                 0});
        }
        for (int number = 1; number <= sheet::LineCount; ++number) {
            const sheet::Line line = sheet::cuttingLine(number);
            expected.append({RecordingSurface::Kind::Line,
                             offsets.device(line.from.x(), line.from.y()),
                             offsets.device(line.to.x(), line.to.y()),
                             0,
                             {},
                             0});
        }
        for (int row = 1; row <= sheet::RowCount; ++row) {
            for (const bool question : {true, false}) {
                const QString& text = question ? texts.questions.at(row - 1) : texts.answers.at(row - 1);
                const sheet::TextCell cell = question ? sheet::questionCell(row) : sheet::answerCell(row);
                textLength += text.size();
                for (const Line& line : wrapped(pitch, text, cell.width)) {
                    const QPointF at = offsets.device(cell.x, cell.y + line.number * lineHeight);
                    if (at.y() >= paperBottom)
                        break;
                    expected.append({RecordingSurface::Kind::Text, at, {}, 0, line.text, 0});
                }
            }
        }
    }

    const QList<RecordingSurface::Call> drawn = surface.drawings();
    const bool fails = failingDrawing >= 0 && failingDrawing < expected.size();
    require(printed == !fails, "the print succeeds unless a drawing fails");
    require(drawn.size() == (fails ? failingDrawing : expected.size()), "as many drawings as the sheet has");
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        const RecordingSurface::Call& a = drawn.at(i);
        const RecordingSurface::Call& b = expected.at(i);
        require(a.kind == b.kind && a.at == b.at && a.to == b.to && a.text == b.text,
                "each drawing is the one the sheet's rules give");
    }
    require(surface.calls.last().kind ==
                (fails ? RecordingSurface::Kind::Abort : RecordingSurface::Kind::EndJob),
            "the job ends, or is given up after a failure");

    // Finding a line of L characters measures about L log L of them, and the text is measured no
    // further than twice a line beyond what the paper takes.
    qsizetype measured = 0;
    for (const QString& text : std::as_const(surface.measured))
        measured += text.size();
    const qsizetype bound = pages * 4 * (textLength + 20) * (std::bit_width(quint64(textLength + 1)) + 1);
    require(measured <= bound, "measuring stays near the texts' length");
    return 0;
}
