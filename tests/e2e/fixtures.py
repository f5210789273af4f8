"""The data folder of the end-to-end run: small data files in code page 932 with CR LF line ends,
one in UTF-8 with LF line ends as a Linux text editor writes it, a word list to import, and the
checks of a working copy against its data file."""

import io
import os
import re
import tarfile


def data_file(*pages):
    return "".join(line + "\r\n" for page in pages for line in page).encode("cp932")


def editor_file(*pages):
    """As gedit, Kate or vim save it: UTF-8 without a byte-order mark, LF after every line."""
    return "".join(line + "\n" for page in pages for line in page).encode("utf-8")


ANIMALS_PAGE_1 = (["動物の名前", "基本編", "英語で何と言う？"]
                  + ["犬", "猫", "鳥", "馬", "牛", "羊", "豚", "魚", "熊", "狐"]
                  + ["イヌ（dog）", "ネコ（cat）", "トリ（bird）", "ウマ（horse）", "ウシ（cow）",
                     "ヒツジ（sheep）", "ブタ（pig）", "サカナ（fish）", "クマ（bear）", "キツネ（fox）"])
# A second page: the cards show page 1 only, and the shuffle's result holds one page.
ANIMALS_PAGE_2 = (["動物の名前", "応用編", "英語で何と言う？"]
                  + ["象", "虎", "鹿", "猿", "兎", "亀", "蛙", "鯨", "鷲", "蛇"]
                  + ["ゾウ", "トラ", "シカ", "サル", "ウサギ", "カメ", "カエル", "クジラ", "ワシ", "ヘビ"])

# Its twin in code page 932 shows the same cards: the UTF-8 file must look exactly like it. Card 10's
# answer holds a comma, so its field is quoted.
VEGETABLES_PAGE = (["野菜の名前", "基本編", "英語で何と言う？"]
                   + ["人参", "玉葱", "大根", "茄子", "胡瓜", "南瓜", "白菜", "牛蒡", "生姜", "馬鈴薯"]
                   + ["ニンジン（carrot）", "タマネギ（onion）", "ダイコン（radish）", "ナス（eggplant）",
                      "キュウリ（cucumber）", "カボチャ（pumpkin）", "ハクサイ（cabbage）", "ゴボウ（burdock）",
                      "ショウガ（ginger）", '"ジャガイモ, potato"'])

# The same ten pairs as a learner's word list, tab-separated in UTF-8; the import makes one data file
# of them, whose cards are the twins' cards.
WORD_LIST = "words.tsv"
IMPORTED = "words-01.dat"
IMPORTED_HEADER = ["words", "その1", "次の語の意味を答えましょう。"]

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
    "vegetables.dat": data_file(VEGETABLES_PAGE),
    "vegetables.txt": editor_file(VEGETABLES_PAGE),
    WORD_LIST: "".join("%s\t%s\n" % (q, a.strip('"')) for q, a in zip(VEGETABLES_PAGE[3:13], VEGETABLES_PAGE[13:23]))
    .encode("utf-8"),
}


# The learner's own file next to the data folder, which a link in the archive points to.
VICTIM = "victim.txt"
VICTIM_TEXT = b"echo the learner's own file\n"


def write_data_folder(folder):
    """The data folder as the learner gets it: unpacked from a tar archive that also holds a link
    kpri.da1 -> ../victim.txt, as an archive made by somebody else can."""
    parent, name = os.path.split(folder)
    os.makedirs(parent, exist_ok=True)
    with open(os.path.join(parent, VICTIM), "wb") as f:
        f.write(VICTIM_TEXT)
    archive = io.BytesIO()
    with tarfile.open(fileobj=archive, mode="w") as tar:
        for entry, data in FILES.items():
            info = tarfile.TarInfo(name + "/" + entry)
            info.size = len(data)
            tar.addfile(info, io.BytesIO(data))
        link = tarfile.TarInfo(name + "/kpri.da1")
        link.type = tarfile.SYMTYPE
        link.linkname = "../" + VICTIM
        tar.addfile(link)
    archive.seek(0)
    with tarfile.open(fileobj=archive, mode="r") as tar:
        tar.extractall(parent)


LINE_END = re.compile(rb"\r\n|\r|\n")


def lines_of(data):
    """The lines of a file: CR LF, a lone CR and a lone LF each end one."""
    lines = LINE_END.split(data)
    return lines[:-1] if lines and lines[-1] == b"" else lines


def working_copy(data):
    """kpri.da1 after a load of `data`: its lines with CR LF, in its own encoding, and one CR LF more."""
    return b"".join(line + b"\r\n" for line in lines_of(data)) + b"\r\n"


def decode(data):
    """UTF-8 when the bytes are valid UTF-8, else code page 932."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp932")


def page_one_lines(data):
    return [decode(line) for line in lines_of(data)[:23]]


def page_one_cards(data):
    """The twenty card texts of page 1, as the cards show them: questions 1 to 10, answers 1 to 10."""
    return [text[1:-1] if text.startswith('"') and text.endswith('"') else text for text in page_one_lines(data)[3:23]]


def shuffle_problem(data, result):
    """None when `result` is a shuffle of the first page of `data`: the three header lines as they
    were, the ten questions in a new order, each answer with its own question, each line with
    CR LF and one empty line at the end; otherwise what is wrong."""
    lines = lines_of(data)[:23]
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
