#pragma once

#include <QString>
#include <QStringView>

namespace zelk {

// What a card shows of a note's field, as plain text for a data file. A field of a flash-card
// package is HTML that may hold:
//  - sounds ("[sound:name.mp3]") and pictures (<img>), which a data file cannot show: dropped,
//    and counted so that the import can say how many;
//  - reading marks, a reading in brackets after its word: "漢字[かんじ]" becomes "漢字（かんじ）".
//    A space before the word only marks where the word starts and goes with the brackets, unless
//    it stands after a half-width character ("I like 猫[ねこ]" keeps it);
//  - cloze deletions, "{{c1::text}}" or "{{c1::text::hint}}", possibly nested: the question shows
//    each deletion as ［…］, the answer the whole text.
class NoteText {
public:
    struct Media {
        int sounds = 0;
        int pictures = 0;
    };

    // The field as plain text: media dropped (and counted in `media`), reading marks in
    // parentheses, the HTML as the text export turns it into text.
    static QString plain(QStringView html, Media* media = nullptr);
    // The cloze text's question: every outermost deletion as ［…］.
    static QString clozeQuestion(QStringView text);
    // The cloze text's answer: every deletion's text in its place, without its hint.
    static QString clozeAnswer(QStringView text);
    // Reading marks in full-width parentheses.
    static QString readings(QStringView text);
};

} // namespace zelk
