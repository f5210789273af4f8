"""The data folder of the end-to-end run: small data files in code page 932 with CR LF line ends,
and the check of a shuffle's working copy against its data file."""

import os


def data_file(*pages):
    return "".join(line + "\r\n" for page in pages for line in page).encode("cp932")


ANIMALS_PAGE_1 = (["動物の名前", "基本編", "英語で何と言う？"]
                  + ["犬", "猫", "鳥", "馬", "牛", "羊", "豚", "魚", "熊", "狐"]
                  + ["イヌ（dog）", "ネコ（cat）", "トリ（bird）", "ウマ（horse）", "ウシ（cow）",
                     "ヒツジ（sheep）", "ブタ（pig）", "サカナ（fish）", "クマ（bear）", "キツネ（fox）"])
# A second page: the cards show page 1 only, and the shuffle's result holds one page.
ANIMALS_PAGE_2 = (["動物の名前", "応用編", "英語で何と言う？"]
                  + ["象", "虎", "鹿", "猿", "兎", "亀", "蛙", "鯨", "鷲", "蛇"]
                  + ["ゾウ", "トラ", "シカ", "サル", "ウサギ", "カメ", "カエル", "クジラ", "ワシ", "ヘビ"])

FILES = {
    "animals.dat": data_file(ANIMALS_PAGE_1, ANIMALS_PAGE_2),
    # Listed although its extension is in capitals.
    "kanji.TXT": data_file(["漢字の読み", "小学一年", "読みは？"]
                           + ["山", "川", "木", "花", "空", "雨", "石", "森", "竹", "草"]
                           + ["やま", "かわ", "き", "はな", "そら", "あめ", "いし", "もり", "たけ", "くさ"]),
    # Not a data file: the lists leave it out, so the keyboard steps from kanji.TXT to notes.txt.
    "memo.csv": "メモ,1\r\n".encode("cp932"),
    "notes.txt": data_file(["色の名前", "基本編", "英語で何と言う？"]
                           + ["赤", "青", "白", "黒", "緑", "黄", "茶", "紫", "灰", "桃"]
                           + ["red", "blue", "white", "black", "green", "yellow", "brown", "purple", "grey",
                              "pink"]),
}


def write_data_folder(folder):
    os.makedirs(folder, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def page_one_cards(data):
    """The twenty card texts of page 1: questions 1 to 10, answers 1 to 10."""
    return data.decode("cp932").split("\r\n")[3:23]


def shuffle_problem(data, result):
    """None when `result` is a shuffle of the first page of `data`: the three header lines as they
    were, the ten questions in a new order, each answer with its own question, each line with
    CR LF and one empty line at the end; otherwise what is wrong."""
    lines = data.split(b"\r\n")[:23]
    if not result.endswith(b"\r\n\r\n"):
        return "it does not end with one empty line"
    got = result[:-2].split(b"\r\n")
    if got[-1] != b"" or len(got) != 24:
        return "it holds %d lines, not 23 and an empty one" % (len(got) - 1)
    if got[:3] != lines[:3]:
        return "the header lines changed"
    questions, answers = lines[3:13], lines[13:23]
    if sorted(got[3:13]) != sorted(questions):
        return "the questions are not those of the data file"
    order = [questions.index(q) for q in got[3:13]]
    if [answers[i] for i in order] != got[13:23]:
        return "an answer did not move with its question"
    if order == list(range(10)):
        return "the pairs kept their order"
    return None
