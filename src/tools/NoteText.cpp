#include "tools/NoteText.h"

#include "tools/HtmlText.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace zelk {

namespace {

// One cloze deletion: "{{cN::" at `open`, its text from `content`, "}}" at `close`.
struct Deletion {
    qsizetype open = 0;
    qsizetype content = 0;
    qsizetype close = 0;
};

// Length of the "{{cN::" that starts at `at`, or 0.
qsizetype openerAt(QStringView text, qsizetype at) {
    if (!text.sliced(at).startsWith(u"{{c"))
        return 0;
    qsizetype i = at + 3;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80)
        ++i;
    if (i == at + 3 || !text.sliced(i).startsWith(u"::"))
        return 0;
    return i + 2 - at;
}

// The deletions of a text, in the order they open, each paired with its own "}}" (an opener
// without one is text). One pass, so a text full of openers costs no more than its length.
std::vector<Deletion> deletionsOf(QStringView text) {
    std::vector<Deletion> deletions;
    std::vector<std::size_t> open; // indexes into deletions, innermost last
    std::vector<bool> closed;
    qsizetype i = 0;
    while (i < text.size()) {
        if (const qsizetype length = openerAt(text, i); length > 0) {
            open.push_back(deletions.size());
            deletions.push_back({i, i + length, -1});
            i += length;
        } else if (!open.empty() && text.sliced(i).startsWith(u"}}")) {
            deletions[open.back()].close = i;
            open.pop_back();
            i += 2;
        } else {
            ++i;
        }
    }
    std::erase_if(deletions, [](const Deletion& d) { return d.close < 0; });
    return deletions;
}

bool isAscii(QChar c) {
    return c.unicode() < 0x80;
}

} // namespace

QString NoteText::clozeQuestion(QStringView text) {
    QString question;
    qsizetype at = 0;
    for (const Deletion& deletion : deletionsOf(text)) {
        if (deletion.open < at)
            continue; // inside a deletion already shown as a gap
        question += text.sliced(at, deletion.open - at);
        question += QStringLiteral("［…］");
        at = deletion.close + 2;
    }
    question += text.sliced(at);
    return question;
}

QString NoteText::clozeAnswer(QStringView text) {
    const std::vector<Deletion> deletions = deletionsOf(text);
    // Every marker goes, and every hint: the text after a deletion's own "::" (one not inside a
    // deletion nested in it). Nested deletions are skipped over while looking, so each character
    // is looked at once.
    QHash<qsizetype, qsizetype> closeOf; // by where a deletion opens
    for (const Deletion& deletion : deletions)
        closeOf.insert(deletion.open, deletion.close);
    std::vector<std::pair<qsizetype, qsizetype>> dropped; // [from, to)
    for (const Deletion& deletion : deletions) {
        dropped.emplace_back(deletion.open, deletion.content);
        qsizetype i = deletion.content;
        qsizetype hint = deletion.close;
        while (i < deletion.close) {
            if (const auto nested = closeOf.constFind(i); nested != closeOf.constEnd()) {
                i = *nested + 2;
            } else if (text.sliced(i).startsWith(u"::")) {
                hint = i;
                break;
            } else {
                ++i;
            }
        }
        dropped.emplace_back(hint, deletion.close + 2);
    }
    std::sort(dropped.begin(), dropped.end());
    QString answer;
    qsizetype at = 0;
    for (const auto& [from, to] : dropped) {
        if (from > at)
            answer += text.sliced(at, from - at);
        at = std::max(at, to);
    }
    if (at < text.size())
        answer += text.sliced(at);
    return answer;
}

QString NoteText::readings(QStringView text) {
    QString out;
    out.reserve(text.size());
    std::vector<bool> keep;  // per character of `out`: false for a space that only marked a word
    qsizetype wordStart = 0; // in `out`: where the word before the current character starts
    // Where the next ']' stands, found once for every stretch, so a text of many '[' costs one pass.
    qsizetype nextClose = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'[' && out.size() > wordStart) {
            if (nextClose >= 0 && nextClose <= i)
                nextClose = text.indexOf(u']', i + 1);
            const qsizetype close = nextClose;
            const qsizetype nextOpen = close < 0 ? -1 : text.sliced(i + 1, close - i - 1).indexOf(u'[');
            if (close > i + 1 && nextOpen < 0) {
                // The space before the word marks where it starts; after a half-width character
                // it is a real space between words.
                const qsizetype space = wordStart - 1;
                if (space >= 0 && out[space] == u' ' && (space == 0 || !isAscii(out[space - 1])))
                    keep[std::size_t(space)] = false;
                out += u'（';
                out += text.sliced(i + 1, close - i - 1);
                out += u'）';
                keep.resize(std::size_t(out.size()), true);
                i = close + 1;
                continue;
            }
        }
        out += c;
        keep.push_back(true);
        if (c == u' ' || c == u'>' || c == u'\n' || c == QChar(0x3000))
            wordStart = out.size();
        ++i;
    }
    QString kept;
    kept.reserve(out.size());
    for (qsizetype k = 0; k < out.size(); ++k)
        if (keep[std::size_t(k)])
            kept += out[k];
    return kept;
}

QString NoteText::plain(QStringView html, Media* media) {
    QString text;
    text.reserve(html.size());
    bool closesLater = true; // once no ']' follows, none follows later either
    qsizetype i = 0;
    while (i < html.size()) {
        if (closesLater && html.sliced(i).startsWith(u"[sound:")) {
            const qsizetype close = html.indexOf(u']', i);
            closesLater = close > 0;
            if (closesLater) {
                if (media)
                    ++media->sounds;
                i = close + 1;
                continue;
            }
        }
        if (media && html[i] == u'<' && html.sliced(i + 1).startsWith(u"img", Qt::CaseInsensitive) &&
            i + 4 < html.size() && (html[i + 4].isSpace() || html[i + 4] == u'/' || html[i + 4] == u'>'))
            ++media->pictures; // HtmlText drops the tag itself
        text += html[i];
        ++i;
    }
    return HtmlText::toPlainText(readings(text));
}

} // namespace zelk
