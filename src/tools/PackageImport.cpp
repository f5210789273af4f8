/*
 * Turns the notes of an opened package into question and answer pairs. chooseDecks resolves the
 * deck choice into deck ids, a run per deck and the run titles. importPackage then maps each deck
 * to its run and lets the reader call onNote for every note, which names the note, picks its
 * fields, makes them plain text and adds the pair. Problems are only tallied while reading, and
 * each kind becomes one warning at the end.
 */
#include "tools/PackageImport.h"

#include "tools/NoteText.h"
#include "tools/PackageReader.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <map>

namespace zelk {

namespace {

// How long a note's text may be where a warning names the note.
constexpr qsizetype NameLength = 20;

// Case-insensitive lookup of a field name in the type's field order.
int fieldIndex(const NoteType& type, const QString& name) {
    for (qsizetype i = 0; i < type.fields.size(); ++i)
        if (type.fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The decks to read, in order, each with the run it makes: every deck, or the chosen one with its
// subdecks as one run.
Result chooseDecks(const PackageReader& reader, const QString& chosen, QList<qint64>& deckIds,
                   QList<int>& runs, QStringList& titles) {
    const std::vector<PackageDeck>& decks = reader.decks();
    // With no choice, each deck is its own run, numbered by its place in titles: decks A, B, C
    // give runs 0, 1, 2.
    if (chosen.isEmpty()) {
        for (const PackageDeck& deck : decks) {
            runs.append(int(titles.size()));
            deckIds.append(deck.id);
            titles.append(deck.name);
        }
        return Result::success();
    }
    // A deck matches its own name or is a subdeck of it: choosing "Lang" takes "Lang" and
    // "Lang::Verbs" but not "Language".
    const auto named = [&](const PackageDeck& deck, const QString& name) {
        return deck.name.compare(name, Qt::CaseInsensitive) == 0 ||
               deck.name.startsWith(name + QStringLiteral("::"), Qt::CaseInsensitive);
    };
    QString name = chosen;
    bool found =
        std::any_of(decks.begin(), decks.end(), [&](const PackageDeck& d) { return named(d, name); });
    if (!found) {
        // The last part of a nested deck's name will do when only one deck has it.
        QStringList matches;
        for (const PackageDeck& deck : decks)
            if (deck.name.section(QStringLiteral("::"), -1).compare(chosen, Qt::CaseInsensitive) == 0)
                matches.append(deck.name);
        // Two or more decks ending in the same last part leave the choice unresolved, and it falls
        // through to the failure that lists every deck.
        if (matches.size() == 1) {
            name = matches.first();
            found = true;
        }
    }
    if (!found) {
        QStringList names;
        for (const PackageDeck& deck : decks)
            names.append(QStringLiteral("「%1」(%2 件)").arg(deck.name).arg(deck.notes));
        return Result::failure(
            QStringLiteral("デッキ「%1」はありません。このパッケージのデッキ: %2")
                .arg(chosen, names.isEmpty() ? QStringLiteral("なし") : names.join(u'、')));
    }
    // The chosen deck and all its subdecks go into run 0, under a single title.
    for (const PackageDeck& deck : decks)
        if (named(deck, name)) {
            deckIds.append(deck.id);
            runs.append(0);
        }
    // The deck's own name as the package spells it.
    const auto exact = std::find_if(decks.begin(), decks.end(), [&](const PackageDeck& d) {
        return d.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    titles.append(exact != decks.end() ? exact->name : name);
    return Result::success();
}

} // namespace

Result importPackage(const PackageReader& reader, const PackageChoice& choice, ImportPairs& pairs,
                     QStringList& placeNames) {
    QList<qint64> deckIds;
    QList<int> runs;
    QStringList titles;
    if (Result chosen = chooseDecks(reader, choice.deck, deckIds, runs, titles); !chosen)
        return chosen;
    QHash<qint64, int> runOfDeck;
    for (qsizetype i = 0; i < deckIds.size(); ++i)
        runOfDeck.insert(deckIds.at(i), runs.at(i));
    pairs.runTitles = titles;

    NoteText::Media media;
    std::map<QString, int> lackingFields; // notes skipped, by note type
    int unknownType = 0;
    int noAnswer = 0;
    int noAnswerPlace = 0;
    const auto onNote = [&](PackageNote&& note) {
        // One-based and counted over every note read, skipped or not, so place numbers line up
        // with placeNames.
        const int place = int(placeNames.size()) + 1;
        const auto type = reader.noteTypes().constFind(note.noteType);
        placeNames.append(QStringLiteral("ノート%1「%2」")
                              .arg(place)
                              .arg(NoteText::plain(note.fields.value(0)).simplified().left(NameLength)));
        if (type == reader.noteTypes().constEnd()) {
            ++unknownType;
            return true;
        }
        // Without --fields, the first field is the question and the second the answer; a type with
        // one field has no answer field.
        int questionField = 0;
        int answerField = type->fields.size() > 1 ? 1 : -1;
        if (!choice.fields.isEmpty()) {
            questionField = fieldIndex(*type, choice.fields.value(0));
            answerField = fieldIndex(*type, choice.fields.value(1));
            // A cloze type falls back to its first field when the named question field is missing;
            // only that field matters, since the answer comes from the same text.
            if (type->cloze && questionField < 0)
                questionField = 0;
            if (questionField < 0 || (answerField < 0 && !type->cloze)) {
                ++lackingFields[type->name];
                return true;
            }
        }
        QString question;
        QString answer;
        if (type->cloze) {
            const QString text = note.fields.value(questionField);
            // The question is made plain without media, so sounds and pictures in the cloze text
            // are counted once, through the answer.
            question = NoteText::plain(NoteText::clozeQuestion(text));
            answer = NoteText::plain(NoteText::clozeAnswer(text), &media);
        } else {
            question = NoteText::plain(note.fields.value(questionField), &media);
            if (answerField >= 0) {
                answer = NoteText::plain(note.fields.value(answerField), &media);
            } else if (noAnswer++ == 0) {
                noAnswerPlace = place;
            }
        }
        ImportPair pair;
        pair.place = place;
        pair.run = runOfDeck.value(note.deck);
        pair.question = pairs.safe(question, place, QStringLiteral("問題"));
        pair.answer = pairs.safe(answer, place, QStringLiteral("答え"));
        // A pair with both sides empty is skipped without stopping the read; otherwise the result
        // of pairs.add, passed back to readNotes, decides whether reading goes on.
        if (pair.question.isEmpty() && pair.answer.isEmpty())
            return true;
        return pairs.add(std::move(pair));
    };
    if (Result read = reader.readNotes(deckIds, onNote); !read)
        return read;

    if (media.sounds > 0 || media.pictures > 0)
        pairs.warn(0, QStringLiteral("データファイルに入らない音声 %1 個と画像 %2 個を除きました。")
                          .arg(media.sounds)
                          .arg(media.pictures));
    for (const auto& [type, count] : lackingFields)
        pairs.warn(0,
                   QStringLiteral("ノートタイプ「%1」には --fields のフィールドがないので、そのノート %2 件は"
                                  "取り込みません。")
                       .arg(type)
                       .arg(count));
    if (unknownType > 0)
        pairs.warn(0,
                   QStringLiteral("ノートタイプの分からないノート %1 件は取り込みません。").arg(unknownType));
    if (noAnswer > 0)
        pairs.warn(
            noAnswerPlace,
            QStringLiteral("答えのフィールドがありません。答えは空になります (このノートを含めて %1 件)。")
                .arg(noAnswer));
    return Result::success();
}

} // namespace zelk
