#include "tools/HtmlText.h"

#include <QHash>
#include <algorithm>

namespace zelk {

namespace {

// Tags whose place reads as a break between words.
bool breaksText(QStringView name) {
    static const QStringList names{QStringLiteral("br"), QStringLiteral("div"),  QStringLiteral("p"),
                                   QStringLiteral("li"), QStringLiteral("tr"),   QStringLiteral("td"),
                                   QStringLiteral("th"), QStringLiteral("hr"),   QStringLiteral("ul"),
                                   QStringLiteral("ol"), QStringLiteral("h1"),   QStringLiteral("h2"),
                                   QStringLiteral("h3"), QStringLiteral("h4"),   QStringLiteral("h5"),
                                   QStringLiteral("h6"), QStringLiteral("table")};
    for (const QString& n : names)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The text of the entity between '&' and ';', or a null string when it is not one.
QString entityText(QStringView entity) {
    if (entity.startsWith(u'#')) {
        bool ok = false;
        const uint code = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X')
                              ? entity.sliced(2).toUInt(&ok, 16)
                              : entity.sliced(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        if (code == 0xA0)
            return QStringLiteral(" ");
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},    {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},     {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},   {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("ensp"), QStringLiteral(" ")},   {QStringLiteral("emsp"), QStringLiteral(" ")},
        {QStringLiteral("thinsp"), QStringLiteral(" ")}, {QStringLiteral("hellip"), QStringLiteral("…")},
        {QStringLiteral("mdash"), QStringLiteral("—")},  {QStringLiteral("ndash"), QStringLiteral("–")},
        {QStringLiteral("lsquo"), QStringLiteral("‘")},  {QStringLiteral("rsquo"), QStringLiteral("’")},
        {QStringLiteral("ldquo"), QStringLiteral("“")},  {QStringLiteral("rdquo"), QStringLiteral("”")},
        {QStringLiteral("middot"), QStringLiteral("·")}, {QStringLiteral("times"), QStringLiteral("×")},
        {QStringLiteral("copy"), QStringLiteral("©")},
    };
    return named.value(entity.toString());
}

} // namespace

QString HtmlText::toPlainText(QStringView html) {
    QString text;
    text.reserve(html.size());
    const auto addBreak = [&text] {
        if (!text.isEmpty() && !text.endsWith(u' '))
            text += u' ';
    };
    // Where the next '>' stands; once there is none, no later '<' looks for one again, so a text
    // full of '<' costs one pass, not one pass for each.
    qsizetype nextClose = 0;
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'<') {
            if (nextClose >= 0 && nextClose <= i)
                nextClose = html.indexOf(u'>', i + 1);
            const qsizetype close = nextClose;
            qsizetype nameStart = i + 1;
            if (nameStart < html.size() && html[nameStart] == u'/')
                ++nameStart;
            // A '<' that opens no tag ("a < b") is text.
            if (close < 0 || nameStart >= html.size() ||
                !(html[nameStart].isLetter() || html[nameStart] == u'!')) {
                text += c;
                ++i;
                continue;
            }
            qsizetype nameEnd = nameStart;
            while (nameEnd < close && html[nameEnd].isLetterOrNumber())
                ++nameEnd;
            if (breaksText(html.sliced(nameStart, nameEnd - nameStart)))
                addBreak();
            i = close + 1;
            continue;
        }
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            // White space in HTML source; only <br> and blocks break the text.
            addBreak();
            ++i;
            continue;
        }
        if (c == u'&') {
            // An entity name is short: look for its ';' in the next ten characters only.
            const qsizetype reach = std::min<qsizetype>(10, html.size() - i - 1);
            const qsizetype found = html.sliced(i + 1, reach).indexOf(u';');
            const qsizetype semicolon = found < 0 ? -1 : i + 1 + found;
            if (semicolon > i + 1) {
                const QString decoded = entityText(html.sliced(i + 1, semicolon - i - 1));
                if (!decoded.isNull()) {
                    text += decoded;
                    i = semicolon + 1;
                    continue;
                }
            }
        }
        text += c;
        ++i;
    }
    return text;
}

} // namespace zelk
