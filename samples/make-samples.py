#!/usr/bin/env python3
"""Writes the sample data files of this folder.

Each file is code page 932 text with CR LF after every line, made of whole pages of 23 lines:
title, subtitle, prompt, ten questions, ten answers. No empty line follows the last page.
Run it from anywhere: python3 samples/make-samples.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

TITLE_MAX = 14
SUBTITLE_MAX = 14
PROMPT_MAX = 23


def page(title, subtitle, prompt, pairs):
    assert len(title) <= TITLE_MAX, title
    assert len(subtitle) <= SUBTITLE_MAX, subtitle
    assert len(prompt) <= PROMPT_MAX, prompt
    assert len(pairs) == 10, title
    questions = [q for q, _ in pairs]
    answers = [a for _, a in pairs]
    return [title, subtitle, prompt] + questions + answers


def quoted(text):
    """A field that holds a comma is written between double quotes."""
    assert '"' not in text
    return '"' + text + '"'


def check_line(line):
    # A comma outside quotes would split the line into two fields; a quote inside would end it.
    if line.startswith('"'):
        assert line.endswith('"') and line.count('"') == 2, line
    else:
        assert "," not in line and '"' not in line, line
    assert line == line.strip(" "), line
    assert "\r" not in line and "\n" not in line, line


def write(name, pages):
    lines = [line for p in pages for line in p]
    for line in lines:
        check_line(line)
    data = "".join(line + "\r\n" for line in lines).encode("cp932")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


VOCABULARY = [
    page(
        "JLPT N5 語彙",
        "名詞 その1",
        "読み方と意味を答えましょう。",
        [
            ("学校", "がっこう　school"),
            ("先生", "せんせい　teacher"),
            ("友達", "ともだち　friend"),
            ("天気", "てんき　weather"),
            ("電車", "でんしゃ　train"),
            ("時計", "とけい　clock／watch"),
            ("図書館", "としょかん　library"),
            ("病院", "びょういん　hospital"),
            ("買い物", "かいもの　shopping"),
            ("誕生日", "たんじょうび　birthday"),
        ],
    ),
    page(
        "JLPT N5 語彙",
        "動詞 その1",
        "読み方と意味を答えましょう。",
        [
            ("食べる", "たべる　to eat"),
            ("飲む", "のむ　to drink"),
            ("見る", "みる　to see／to watch"),
            ("聞く", "きく　to listen／to ask"),
            ("書く", "かく　to write"),
            ("読む", "よむ　to read"),
            ("話す", "はなす　to speak"),
            ("行く", "いく　to go"),
            ("来る", "くる　to come"),
            ("帰る", "かえる　to go home"),
        ],
    ),
]

KANJI = [
    page(
        "漢字の読み",
        "小学3年生",
        "次の漢字の読みをひらがなで書きなさい。",
        [
            ("駅前", "えきまえ"),
            ("温度", "おんど"),
            ("宿題", "しゅくだい"),
            ("登校", "とうこう"),
            ("急行", "きゅうこう"),
            ("病気", "びょうき"),
            ("昔話", "むかしばなし"),
            ("練習", "れんしゅう"),
            ("整理", "せいり"),
            ("旅館", "りょかん"),
        ],
    ),
]

ENGLISH = [
    page(
        "英単語",
        "身の回りの物",
        "次の英単語の意味を日本語で答えなさい。",
        [
            ("apple", "りんご"),
            ("umbrella", "かさ（傘）"),
            ("library", "図書館"),
            ("kitchen", "台所"),
            ("bicycle", "自転車"),
            ("weather", "天気"),
            ("dictionary", "辞書"),
            ("window", "窓"),
            ("breakfast", "朝ごはん（朝食）"),
            ("station", "駅"),
        ],
    ),
]

# English phrases whose comma belongs to the text: each such field stands between double quotes.
QUOTED_COMMA = [
    page(
        "英会話のひと言",
        "カンマを含む文",
        "次の英文を日本語にしなさい。",
        [
            (quoted("Yes, please."), "はい、お願いします。"),
            (quoted("No, thank you."), "いいえ、けっこうです。"),
            (quoted("Excuse me, where is the station?"), "すみません、駅はどこですか。"),
            (quoted("Oh, I see."), "ああ、なるほど。"),
            ("Nice to meet you.", "はじめまして。"),
            (quoted("Well, let me see."), "ええと、そうですね。"),
            (quoted("It's 1,000 yen."), quoted("1,000円です。")),
            ("See you tomorrow.", "また明日。"),
            (quoted("Sorry, I'm late."), "遅れてすみません。"),
            (quoted("First, wash your hands."), "まず、手を洗いなさい。"),
        ],
    ),
]


def main():
    write("jlpt-n5-vocabulary.dat", VOCABULARY)
    write("kanji-readings.dat", KANJI)
    write("english-japanese.txt", ENGLISH)
    write("quoted-comma.dat", QUOTED_COMMA)
    return 0


if __name__ == "__main__":
    sys.exit(main())
