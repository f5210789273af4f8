"""Zelkora end to end: the real program on an X display of its own, driven only with the mouse
and the keyboard, checked by what the screen and the data folder show.

    run_e2e.py PROGRAM COMPANION ARTEFACT_DIR WORK_DIR      (DISPLAY names the X server to use)

The X server may run a window manager or none: the windows are followed either way.

Exit status 0 when every check passed; the reasons for a failure go to stderr."""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (Abort, Display, click, file_bytes, keys, live_geometry,  # noqa: E402
                      process_alive, run, screenshot, settled_screenshot, type_text,
                      wait_for_file, wait_until)
import fixtures  # noqa: E402
from session import ProgramSession  # noqa: E402


def twips(value):
    """Twips to pixels, rounded as the program rounds them (15 twips a pixel)."""
    return (value + 7) // 15


# Layout of the windows, in client-area pixels.
MAIN_CLIENT_HEIGHT = twips(7260)
MAIN_STATUS_HEIGHT = twips(375)
MAIN_FILE_LIST = (twips(8880), twips(2390))
MAIN_HEADER = (twips(3000), twips(50), twips(11535) - twips(3000), twips(270))
# Inside the file-name box: the loaded file's name, or 並べ替え済み after a shuffle.
MAIN_NAME_BOX = (twips(8880) + 3, twips(4110) + 3, twips(2535) - 6, twips(270) - 6)
CARD_SIZE = (twips(3975), twips(1215))
CARD_TAB_STRIP = twips(270)
# The answer tab's header follows the question tab's along the strip; a point one and a half badge
# widths from the left lies in it, whether the headers are a badge wide or share the strip.
CARD_ANSWER_TAB_X = twips(1695) * 3 // 2
ONE_CARD_PANEL = (twips(240), twips(1080), twips(6495), twips(2415))
EDITOR_FILE_LIST = (twips(2640), twips(360))
EDITOR_EDIT_BOX = (twips(5760), twips(600), twips(5175), twips(4692))
# Where its lines show: inside its frame, above its horizontal scroll bar.
EDITOR_TEXT_AREA = (EDITOR_EDIT_BOX[0] + 4, EDITOR_EDIT_BOX[1] + 4, EDITOR_EDIT_BOX[2] - 8, EDITOR_EDIT_BOX[3] - 28)
EDITOR_NAME_BOX = (twips(2760) + 3, twips(4200) + 3, twips(1935) - 6, twips(264) - 6)
# A point of the yellow header band where it sticks out left of the edit box.
EDITOR_HEADER_BAND = (twips(5640) + 2, twips(600) + 10)


def card_rect(card):
    x = twips(240 if card <= 5 else 4440)
    y = twips(600 + 1320 * ((card - 1) % 5))
    return (x, y) + CARD_SIZE


def cards_rect():
    first, last = card_rect(1), card_rect(10)
    return (first[0], first[1], last[0] + last[2] - first[0], last[1] + last[3] - first[1])


def one_card_button(card):
    return (twips(480 + 600 * (card - 1)) + twips(615) // 2, twips(3840) + twips(375) // 2)


def moved(rect, origin):
    return (rect[0] + origin[0], rect[1] + origin[1], rect[2], rect[3])


def is_red(r, g, b):  # answer text, RGB(255, 0, 0) blended into the face
    return r > 150 and g < 100 and b < 100


def is_blue(r, g, b):  # question text, RGB(0, 0, 255)
    return b > 150 and r < 100 and g < 100


def is_ink(r, g, b):  # dark text in the editor's white boxes
    return r < 110 and g < 110 and b < 110


# A blinking text cursor in an empty box is a line of about this many dark pixels; one short name
# or line of text is many more.
CARET_PIXELS = 24


def classify(window):
    """What a mapped top-level window is, by its size (the borderless ones) or its title."""
    if (window.width, window.height) == (twips(5535), twips(2535)):
        return "splash"
    if (window.width, window.height) == (twips(2655), twips(615)):
        return "notice"
    if window.name == "Zelkora" and window.width >= twips(11655):
        return "main"
    return {"１カードモード": "one-card", "データ編集": "editor", "zelk": "message", "終了": "exit question",
            "印刷": "print dialog"}.get(window.name, "unknown")


class Scenario(ProgramSession):
    def __init__(self, program, companion, artefacts, work):
        super().__init__(program, artefacts, work)
        self.companion = companion
        self.placeholders = None  # the cards and header boxes of a freshly opened main window
        self.screen = None  # (0, 0, width, height)
        self.imported = False  # the word list's import wrote its data file
        self.first_load = None  # the cards right after the first load of animals.dat
        self.window_manager = os.environ.get("E2E_WINDOW_MANAGER", "none")

    # Bookkeeping.

    def kpri(self, expected, what):
        return wait_for_file(self.path("kpri.da1"), what, lambda data: data == expected)

    def step(self, title, *allowed):
        print("step: " + title, flush=True)
        self.display.expect(*allowed)

    def report_unexpected(self):
        self.display.update()
        for window in self.display.unexpected:
            self.check(False, "unexpected window: %s" % window)
        self.display.unexpected.clear()

    def end_step(self):
        self.report_unexpected()
        if self.process.poll() is not None:
            raise Abort("the program ended with status %d" % self.process.returncode)

    def check_centred(self, window, around, what):
        """The window's centre lies on the centre of `around` (a window, or the screen's rectangle).
        A window manager's title bar, which the program cannot know before the window shows, may
        move a centre by half the difference between the frame's top and bottom edges."""
        if isinstance(around, xsession.Window):
            rect, (ax, ay) = (around.x, around.y, around.width, around.height), around.decoration_shift()
        else:
            rect, ax, ay = around, 0.0, 0.0
        wx, wy = window.decoration_shift()
        dx = window.x + window.width / 2 - (rect[0] + rect[2] / 2)
        dy = window.y + window.height / 2 - (rect[1] + rect[3] / 2)
        ok = abs(dx) <= 1 + abs(wx) + abs(ax) and abs(dy) <= 1 + abs(wy) + abs(ay)
        self.check(ok, "%s is %+.1f, %+.1f px off centre" % (what, dx, dy))
        if wx or wy or ax or ay:
            print("  %s: %+.1f, %+.1f px off centre (frame decorations %+.1f, %+.1f and %+.1f, %+.1f)"
                  % (what, dx, dy, wx, wy, ax, ay))

    def check_reachable(self, window, what):
        """The desktop's window list and Alt+Tab show the window: a normal window, not a utility or
        one kept out of the task bar; under a window manager, one of the windows it manages."""
        props = run("xprop", "-id", str(window.wid), "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", check=False)
        types = re.search(r"_NET_WM_WINDOW_TYPE\(ATOM\) = (.*)", props)
        types = [t.strip() for t in types.group(1).split(",")] if types else []
        self.check("_NET_WM_WINDOW_TYPE_NORMAL" in types and "_NET_WM_WINDOW_TYPE_UTILITY" not in types,
                   "%s has the window types %s, not a normal window's" % (what, types))
        state = re.search(r"_NET_WM_STATE\(ATOM\) = (.*)", props)
        state = [t.strip() for t in state.group(1).split(",")] if state else []
        hidden = [t for t in state if t in ("_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER")]
        self.check(not hidden, "%s is kept out of the window list: %s" % (what, hidden))
        if self.window_manager != "none":
            listed = re.findall(r"0x[0-9a-f]+", run("xprop", "-root", "_NET_CLIENT_LIST"))
            self.check(window.wid in [int(w, 16) for w in listed],
                       "%s is not in the window manager's _NET_CLIENT_LIST %s" % (what, listed))

    def main_origin(self, main):
        x, y, width, height = live_geometry(main)
        menu_bar = height - MAIN_CLIENT_HEIGHT - MAIN_STATUS_HEIGHT
        if not 10 <= menu_bar <= 60:
            raise Abort("main window of %dx%d: no room for a menu bar" % (width, height))
        return x, y + menu_bar

    def open_menu(self, window, menu_key, entry_key):
        keys(window, menu_key)
        wait_until(self.display.popup_open, "the menu to open after " + menu_key)
        keys(window, entry_key)

    def shot_when(self, name, condition, what, timeout=5.0):
        """The first screenshot for which `condition` holds: the screen shows what is awaited."""
        def shown():
            image = screenshot(self.shot(name))
            return image if condition(image) else None

        return wait_until(shown, what, timeout)

    def fresh_main_check(self, main, image_name):
        origin = self.main_origin(main)
        try:
            self.shot_when(image_name, lambda image: (image.crop(moved(cards_rect(), origin)),
                                                      image.crop(moved(MAIN_HEADER, origin))) == self.placeholders,
                           "the placeholders of a fresh main window")
        except Abort as problem:
            self.check(False, "%s: %s" % (image_name, problem))

    def editor_painted(self, origin):
        band = (origin[0] + EDITOR_HEADER_BAND[0], origin[1] + EDITOR_HEADER_BAND[1])
        return lambda image: image.pixel(*band) == (255, 255, 192)

    def check_empty_editor(self, image, origin, which):
        for name, rect in (("edit box", EDITOR_TEXT_AREA), ("file-name box", EDITOR_NAME_BOX)):
            self.check(image.count(moved(rect, origin), is_ink) <= CARET_PIXELS,
                       "%s shows text in its %s" % (which, name))

    def listed(self):
        """The data files of the folder in the order of the program's file lists."""
        return sorted((name for name in os.listdir(self.data) if name.lower().endswith((".dat", ".txt"))),
                      key=str.lower)

    def move_down(self, window, start, target, where):
        """From the selected `start`, the Down key in the focused file list until `target` is
        selected, each move waiting for its load to write the working copy."""
        names = self.listed()
        for name in names[names.index(start) + 1:names.index(target) + 1]:
            keys(window, "Down")
            self.kpri(fixtures.working_copy(file_bytes(self.path(name))),
                      "kpri.da1 to hold %s after the Down key in %s" % (name, where))

    def next_state(self, name, origin, before):
        """A screenshot of the main window once it shows a state other than `before` (an image):
        a load or a shuffle changes the file-name box, and the window paints all it changed in one
        go, so a new file-name box means new cards too."""
        box = moved(MAIN_NAME_BOX, origin)
        self.shot_when(name, lambda image: image.crop(box) != before.crop(box),
                       "the file-name box to change (%s)" % name, timeout=8)
        return settled_screenshot(self.shot(name), moved(cards_rect(), origin))

    # The steps.

    def import_list(self):
        """Before the program starts, the learner turns a word list into a data file."""
        self.step("zelkora-cards import of a tab-separated UTF-8 word list")
        result = subprocess.run([self.companion, "import", self.path(fixtures.WORD_LIST), "-o", self.data],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        with open(os.path.join(self.artefacts, "import.log"), "wb") as f:
            f.write(result.stdout)
        self.check(result.returncode == 0, "zelkora-cards import ended with status %d: %s"
                   % (result.returncode, result.stdout.decode("utf-8", errors="replace").strip()[:200]))
        data = file_bytes(self.path(fixtures.IMPORTED))
        if not self.check(data is not None, "the import wrote no %s" % fixtures.IMPORTED):
            return
        self.imported = True
        expected = fixtures.IMPORTED_HEADER + list(fixtures.VEGETABLES_PAGE[3:23])
        self.check(fixtures.page_one_lines(data) == expected,
                   "%s holds %s" % (fixtures.IMPORTED, fixtures.page_one_lines(data)))

    def start(self):
        self.step("start as `zelkora FOLDER`: the splash alone, then the main window alone", "splash", "main")
        # Started from elsewhere with the data folder named, as a terminal or a file manager
        # does: the lists show that folder, and every later load and shuffle works there.
        if self.window_manager == "none":
            environment = {"QT_QPA_PLATFORM": "xcb"}
        else:
            # A learner's Wayland desktop with Xwayland beside it: no QT_QPA_PLATFORM, a Wayland
            # session (whose socket is not there). The program asks for X itself, where it places
            # its windows, and Qt has no Wayland plugin to complain about.
            environment = {"QT_QPA_PLATFORM": None, "XDG_SESSION_TYPE": "wayland",
                           "WAYLAND_DISPLAY": "wayland-zelkora-e2e"}
        self.launch(environment, [self.data], self.work)
        splash_shot = False

        def main_open():
            if not splash_shot and self.display.kinds() == ["splash"]:
                return "splash"
            return self.display.kinds() == ["main"]

        while True:
            state = wait_until(main_open, "the main window to open")
            if state != "splash":
                break
            screenshot(self.shot("01-splash"))
            splash_shot = True
        order = [(event, w.kind) for event, w in self.display.since(0)]
        self.check(order == [("map", "splash"), ("unmap", "splash"), ("map", "main")],
                   "windows at start: %s, expected the splash alone, then the main window alone" % order)
        main = self.display.find("main")
        screen = (0, 0) + tuple(int(v) for v in run("xdotool", "getdisplaygeometry").split())
        self.screen = screen
        splash = next(w for _, w in self.display.since(0) if w.kind == "splash")
        self.check_centred(splash, screen, "the splash")
        self.check_centred(main, screen, "the main window")
        origin = self.main_origin(main)
        self.shot_when("01-main", lambda image: all(image.count(moved(card_rect(k), origin), is_blue) > 0
                                                    for k in range(1, 11)),
                       "the main window to show a blue question on every card")
        image = settled_screenshot(self.shot("01-main"), moved(cards_rect(), origin))
        self.placeholders = (image.crop(moved(cards_rect(), origin)), image.crop(moved(MAIN_HEADER, origin)))
        self.end_step()
        return main

    def load(self, main):
        self.step("pick a file in the main window's file list", "main")
        origin = self.main_origin(main)
        animals = fixtures.FILES["animals.dat"]
        expected = sorted(list(fixtures.FILES) + ["kpri.da1"] + ([fixtures.IMPORTED] if self.imported else []))
        self.check(sorted(os.listdir(self.data)) == expected,
                   "the data folder holds %s before the first load" % sorted(os.listdir(self.data)))
        click(origin[0] + MAIN_FILE_LIST[0] + 30, origin[1] + MAIN_FILE_LIST[1] + 8)
        self.kpri(animals + b"\r\n", "kpri.da1 to hold animals.dat plus one CR LF after a click on its row")
        # The archive's kpri.da1 was a link to the learner's file: the load replaced the link.
        self.check(not os.path.islink(self.path("kpri.da1")), "kpri.da1 is still the archive's link after a load")
        self.check(file_bytes(os.path.join(self.work, fixtures.VICTIM)) == fixtures.VICTIM_TEXT,
                   "the file behind the archive's kpri.da1 link changed on the first load")
        cards = moved(cards_rect(), origin)
        self.shot_when("02-loaded", lambda image: image.crop(cards) != self.placeholders[0],
                       "the cards to show the loaded file")
        image = settled_screenshot(self.shot("02-loaded"), cards)
        self.first_load = image
        for card in range(1, 11):
            rect = moved(card_rect(card), origin)
            self.check(image.count(rect, is_blue) > 0 and image.count(rect, is_red) == 0,
                       "after the load card %d does not show its question face alone" % card)

        # A keyboard move of the selection loads too: down to kanji.TXT and back up.
        keys(main, "Down")
        self.kpri(fixtures.FILES["kanji.TXT"] + b"\r\n", "kpri.da1 to hold kanji.TXT after the Down key")
        keys(main, "Up")
        self.kpri(animals + b"\r\n", "kpri.da1 to hold animals.dat again after the Up key")
        self.end_step()

    def other_encodings(self, main):
        self.step("a UTF-8 file with LF line ends and its code-page-932 twin, its shuffle, the imported file", "main")
        origin = self.main_origin(main)
        cards = moved(cards_rect(), origin)
        header = moved(MAIN_HEADER, origin)
        # Each state is told from the one before it by the file-name box; the first is the first
        # load's look, back on the screen after the Up key.
        state = self.shot_when("02-loaded-again", lambda image: image.crop(cards) == self.first_load.crop(cards),
                               "the cards of animals.dat after the Up key")
        state = settled_screenshot(self.shot("02-loaded-again"), cards)
        selected = "animals.dat"
        for name in self.listed()[1:self.listed().index("vegetables.dat") + 1]:
            self.move_down(main, selected, name, "the main window's list")
            selected = name
            state = self.next_state("02-down-to-" + name, origin, state)
        twin = state

        utf8 = fixtures.FILES["vegetables.txt"]
        # The working copy keeps the file's encoding and takes CR LF line ends.
        self.move_down(main, selected, "vegetables.txt", "the main window's list")
        state = self.next_state("02-utf8-lf", origin, state)
        self.check(state.crop(cards) == twin.crop(cards),
                   "the cards of the UTF-8 file differ from those of its code-page-932 twin")
        self.check(state.crop(header) == twin.crop(header),
                   "the title, subtitle and prompt of the UTF-8 file differ from its twin's")

        # The menu leaves the keyboard in the file list.
        self.open_menu(main, "alt+f", "k")
        result = wait_for_file(self.path("kpri.da1"), "kpri.da1 to hold the shuffle of vegetables.txt",
                               lambda data: data != fixtures.working_copy(utf8)
                               and not os.path.exists(self.path("kpri.da0")))
        problem = fixtures.shuffle_problem(utf8, result)
        self.check(problem is None, "kpri.da1 after the shuffle of the UTF-8 file: %s" % problem)
        self.check(file_bytes(self.path("vegetables.txt")) == utf8, "the shuffle changed vegetables.txt")
        state = self.next_state("02-utf8-shuffled", origin, state)
        self.check(state.crop(cards) != twin.crop(cards), "the cards kept their order after the shuffle")
        self.check(state.crop(header) == twin.crop(header), "the shuffle changed the title, subtitle or prompt")

        if self.imported:
            self.move_down(main, "vegetables.txt", fixtures.IMPORTED, "the main window's list")
            state = self.next_state("02-imported", origin, state)
            self.check(state.crop(cards) == twin.crop(cards),
                       "the cards of the imported %s differ from those of the same pairs in vegetables.dat"
                       % fixtures.IMPORTED)

        # Back to animals.dat for the steps that follow.
        keys(main, "Home")
        self.kpri(fixtures.FILES["animals.dat"] + b"\r\n", "kpri.da1 to hold animals.dat after the Home key")
        self.shot_when("02-back-to-first", lambda image: image.crop(cards) == self.first_load.crop(cards),
                       "the cards of animals.dat after the Home key")
        self.end_step()
        return settled_screenshot(self.shot("02-back-to-first"), cards)

    def turn_cards(self, main, loaded):
        self.step("turn two cards by their answer tabs, then すべて問題(&Q)", "main")
        origin = self.main_origin(main)
        turned = (2, 7)
        for card in turned:
            x, y, _, height = moved(card_rect(card), origin)
            click(x + CARD_ANSWER_TAB_X, y + height - CARD_TAB_STRIP // 2)

        image = self.shot_when("03-two-answers", lambda image: all(image.count(moved(card_rect(k), origin), is_red) > 0
                                                                   for k in turned),
                               "cards 2 and 7 to show their red answers")
        for card in range(1, 11):
            rect = moved(card_rect(card), origin)
            if card in turned:
                self.check(image.count(rect, is_blue) == 0, "card %d shows its question beside the answer" % card)
            else:
                self.check(image.count(rect, is_red) == 0, "card %d turned without a click on its tab" % card)

        keys(main, "alt+q")

        cards = moved(cards_rect(), origin)
        image = self.shot_when("03-all-questions", lambda image: image.count(cards, is_red) == 0,
                               "the red answers to go after Alt+Q")
        self.check(image.crop(cards) == loaded.crop(cards),
                   "after Alt+Q the cards differ from their look right after the load")
        self.end_step()
        return image

    def shuffle(self, main, before):
        self.step("shuffle with Alt+K", "main")
        origin = self.main_origin(main)
        animals = fixtures.FILES["animals.dat"]
        keys(main, "alt+k")
        result = wait_for_file(self.path("kpri.da1"), "kpri.da1 to hold a shuffle",
                               lambda data: data != animals + b"\r\n" and not os.path.exists(self.path("kpri.da0")))
        problem = fixtures.shuffle_problem(animals, result)
        self.check(problem is None, "kpri.da1 after the shuffle: %s" % problem)
        self.check(file_bytes(self.path("animals.dat")) == animals, "the shuffle changed the data file")
        cards = moved(cards_rect(), origin)
        self.shot_when("04-shuffled", lambda image: image.crop(cards) != before.crop(cards),
                       "the cards to show the new order")
        image = settled_screenshot(self.shot("04-shuffled"), cards)
        self.check(image.count(cards, is_red) == 0, "the shuffle turned a card to its answer face")
        self.end_step()

    def one_card(self, main):
        self.step("１カードモード(&O) through the menu, card 6, back with 戻る(&X)", "main", "one-card")
        mark = self.display.mark()
        self.open_menu(main, "alt+f", "o")
        one = self.display.wait_for(["one-card"], "the one-card window alone")["one-card"]
        order = [(event, w.kind) for event, w in self.display.since(mark)]
        self.check(order == [("map", "one-card"), ("unmap", "main")],
                   "switching to the one-card window: %s" % order)
        self.check_centred(one, main, "the one-card window")
        self.check_reachable(one, "the one-card window")
        x, y, _, _ = live_geometry(one)
        panel = moved(ONE_CARD_PANEL, (x, y))
        self.shot_when("05-one-card", lambda image: image.count(panel, is_blue) > 0,
                       "the one-card window to show card 1's blue question")
        focused = settled_screenshot(self.shot("05-one-card"), panel).crop(panel)
        # The keyboard starts on card 1, whose badge then shows the focus mark. Button 1 takes the
        # keyboard; from then on the card is compared as it shows without it.
        bx, by = one_card_button(1)
        click(x + bx, y + by)
        self.shot_when("05-card-1-button", lambda image: image.crop(panel) != focused,
                       "button 1 to take the keyboard from card 1")
        first = settled_screenshot(self.shot("05-one-card"), panel).crop(panel)

        bx, by = one_card_button(6)
        click(x + bx, y + by)
        self.shot_when("05-card-6", lambda image: image.crop(panel) != first, "button 6 to change the card on show")
        bx, by = one_card_button(1)
        click(x + bx, y + by)
        self.shot_when("05-card-1", lambda image: image.crop(panel) == first,
                       "button 1 to bring card 1 back as it was")

        mark = self.display.mark()
        keys(one, "alt+x")
        fresh = self.display.wait_for(["main"], "a main window alone after 戻る(&X)")["main"]
        self.check(fresh.wid != main.wid, "戻る(&X) brought back the old main window, not a fresh one")
        order = [(event, w.kind) for event, w in self.display.since(mark)]
        self.check(order == [("map", "main"), ("unmap", "one-card")], "returning to the main window: %s" % order)
        self.fresh_main_check(fresh, "05-back-to-main")
        self.end_step()
        return fresh

    def editor(self, main):
        self.step("the editor: load, change a line, save, return", "main", "editor", "message", "notice")
        self.open_menu(main, "alt+e", "e")
        editor = self.display.wait_for(["editor", "main"], "the editor over the main window")["editor"]
        x, y, _, _ = live_geometry(editor)
        edit_box = moved(EDITOR_TEXT_AREA, (x, y))
        self.shot_when("06-editor", self.editor_painted((x, y)), "the editor to paint")
        image = settled_screenshot(self.shot("06-editor"), edit_box)
        self.check_empty_editor(image, (x, y), "the editor opened from the menu")

        # A load removes a scratch file left behind and writes the working copy.
        with open(self.path("kpri.da0"), "wb") as f:
            f.write(b"left behind\r\n")
        click(x + EDITOR_FILE_LIST[0] + 30, y + EDITOR_FILE_LIST[1] + 8)
        self.kpri(fixtures.FILES["animals.dat"] + b"\r\n", "the editor's load of animals.dat to write kpri.da1")
        self.check(not os.path.exists(self.path("kpri.da0")), "the editor's load left kpri.da0 in the folder")
        keys(editor, "Down")
        self.kpri(fixtures.FILES["kanji.TXT"] + b"\r\n", "the Down key in the editor's list to load kanji.TXT")
        keys(editor, "Down")
        notes = fixtures.FILES["notes.txt"]
        self.kpri(notes + b"\r\n", "the Down key in the editor's list to load notes.txt")

        typed = "Edited by e2e: "
        reopened = self.save_in_editor(main, editor, "notes.txt", typed, typed.encode("ascii") + notes, "06")

        # A file as a Linux editor writes it keeps UTF-8 and LF through the editor's save.
        x, y, _, _ = live_geometry(reopened)
        click(x + EDITOR_FILE_LIST[0] + 30, y + EDITOR_FILE_LIST[1] + 8)
        self.kpri(fixtures.FILES["animals.dat"] + b"\r\n", "the fresh editor's load of animals.dat")
        self.move_down(reopened, "animals.dat", "vegetables.txt", "the editor's list")
        utf8 = fixtures.FILES["vegetables.txt"]
        reopened = self.save_in_editor(main, reopened, "vegetables.txt", typed, typed.encode("ascii") + utf8,
                                       "06-utf8")

        mark = self.display.mark()
        keys(reopened, "alt+x")

        def fresh_main():
            found = self.display.find("main")
            return found if found and found.wid != main.wid and self.display.kinds() == ["main"] else None

        fresh = wait_until(fresh_main, "a fresh main window after 戻る(&X) in the editor")
        events = [(event, w.kind) for event, w in self.display.since(mark)]
        self.check(events == [("unmap", "editor"), ("unmap", "main"), ("map", "notice"), ("unmap", "notice"),
                              ("map", "main")],
                   "windows after 戻る(&X): %s, expected the wait notice alone, then a fresh main window" % events)
        for notice in (w for event, w in self.display.since(mark) if event == "map" and w.kind == "notice"):
            self.check_centred(notice, self.screen, "the wait notice after 戻る(&X)")
        self.fresh_main_check(fresh, "06-back-to-main")
        self.end_step()
        return fresh

    def save_in_editor(self, main, editor, name, typed, expected, prefix):
        """Types `typed` at the start of the file loaded in the editor, saves it under its own
        name, checks the file on disk against `expected` and the windows that follow; returns the
        fresh editor that the save brings."""
        x, y, _, _ = live_geometry(editor)
        edit_box = moved(EDITOR_TEXT_AREA, (x, y))
        name_box = moved(EDITOR_NAME_BOX, (x, y))
        original = file_bytes(self.path(name))
        self.shot_when(prefix + "-loaded", lambda image: image.count(edit_box, is_ink) > CARET_PIXELS and
                       image.count(name_box, is_ink) > CARET_PIXELS,
                       "the edit box and the file-name box to show " + name)

        click(edit_box[0] + 100, edit_box[1] + 150)
        keys(editor, "ctrl+Home")
        type_text(editor, typed)
        settled_screenshot(self.shot(prefix + "-edited"), edit_box)

        mark = self.display.mark()
        keys(editor, "alt+s")
        question = self.display.wait_for(["editor", "main", "message"], "the save question")["message"]
        screenshot(self.shot(prefix + "-save-question"))
        keys(question, "Return")
        saved = wait_for_file(self.path(name), name + " to be saved", lambda data: data != original, timeout=5)
        self.check(saved == expected, "%s after the save: %r, expected %r" % (name, saved[:60], expected[:60]))

        def fresh_editor():
            found = self.display.find("editor")
            return found if found and found.wid != editor.wid and self.display.kinds() == ["editor", "main"] else None

        reopened = wait_until(fresh_editor, "a fresh editor after the save")
        events = [(event, w.kind) for event, w in self.display.since(mark)]
        self.check(events == [("map", "message"), ("unmap", "message"), ("unmap", "editor"), ("map", "notice"),
                              ("unmap", "notice"), ("map", "editor")],
                   "windows after the save: %s, expected the wait notice, then a fresh editor" % events)
        for notice in (w for event, w in self.display.since(mark) if event == "map" and w.kind == "notice"):
            self.check_centred(notice, main, "the wait notice after the save")
        x, y, _, _ = live_geometry(reopened)
        edit_box = moved(EDITOR_TEXT_AREA, (x, y))
        self.shot_when(prefix + "-fresh-editor", self.editor_painted((x, y)), "the fresh editor to paint")
        image = settled_screenshot(self.shot(prefix + "-fresh-editor"), edit_box)
        self.check_empty_editor(image, (x, y), "the editor opened after the save")
        return reopened

    def print_sheet(self, main):
        self.step("print to a PDF file through the print dialog, a code-page-932 file and a UTF-8 one",
                  "main", "print dialog")
        origin = self.main_origin(main)
        animals = fixtures.FILES["animals.dat"]
        click(origin[0] + MAIN_FILE_LIST[0] + 30, origin[1] + MAIN_FILE_LIST[1] + 8)
        self.kpri(animals + b"\r\n", "the fresh main window to load animals.dat")
        self.print_to_pdf(main, "07", animals)
        # The dialog gives the keyboard back to the file list.
        self.move_down(main, "animals.dat", "vegetables.txt", "the main window's list")
        self.print_to_pdf(main, "07-utf8", file_bytes(self.path("vegetables.txt")))
        self.end_step()

    def print_to_pdf(self, main, prefix, data):
        """Prints the loaded file to a PDF file and checks the sheet for the card texts of `data`."""
        self.open_menu(main, "alt+f", "p")
        dialog = self.display.wait_for(["main", "print dialog"], "the print dialog")["print dialog"]
        x, y, width, height = live_geometry(dialog)
        settled_screenshot(self.shot(prefix + "-print-dialog"), (x, y, width, height))
        pdf = os.path.join(self.work, prefix + "-sheet.pdf")
        # The PDF destination is the last entry of the printer list; the output file field then
        # takes the path.
        keys(dialog, "alt+n", "End", "alt+f", "ctrl+a")
        type_text(dialog, pdf)
        settled_screenshot(self.shot(prefix + "-print-to-file"), (x, y, width, height))
        keys(dialog, "Return")
        self.display.wait_for(["main"], "the print dialog to close")

        def pdf_written():
            result = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            return result.stdout if result.returncode == 0 else None

        info = wait_until(pdf_written, "a PDF file at " + pdf, timeout=10)
        fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
        self.check(fields.get("Pages", "").strip() == "1", "the PDF has %s pages" % fields.get("Pages"))
        size = fields.get("Page size", "").split()
        ok = len(size) >= 3 and abs(float(size[0]) - 515.9) < 1 and abs(float(size[2]) - 728.5) < 1
        self.check(ok, "the PDF page is %s, not portrait JIS B5 (515.9 x 728.5 pts)" % fields.get("Page size"))
        # The sheet wraps and spaces the texts as it likes: compare without white space.
        text = "".join(run("pdftotext", "-enc", "UTF-8", pdf, "-").split())
        missing = [t for t in fixtures.page_one_cards(data) if "".join(t.split()) not in text]
        self.check(not missing, "the printed sheet %s lacks the card texts %s" % (prefix, missing))
        shutil.copy(pdf, self.artefacts)

    def leave(self, main):
        self.step("the exit confirmation: No, then Yes", "main", "exit question")
        self.open_menu(main, "alt+f", "x")
        question = self.display.wait_for(["exit question", "main"], "the exit question")["exit question"]
        # Qt's Japanese texts give its buttons はい and いいえ: seen on this screenshot.
        box = live_geometry(question)
        self.shot_when("08-exit-question", lambda image: image.count(box, is_ink) > 100,
                       "the exit question to paint its text and buttons")
        settled_screenshot(self.shot("08-exit-question"), box)
        keys(question, "n")
        self.display.wait_for(["main"], "the exit question to close on No")
        self.check(self.display.find("main").wid == main.wid and process_alive(self.process),
                   "the answer No did not keep the main window")
        self.end_step()

        self.open_menu(main, "alt+f", "x")
        question = self.display.wait_for(["exit question", "main"], "the exit question again")["exit question"]
        self.leaving = True
        keys(question, "Return")
        self.ends_after_yes()

    # Running it all.

    def run(self):
        fixtures.write_data_folder(self.data)
        self.display = Display(os.path.join(self.artefacts, "x-events.log"), classify)

        def steps():
            self.import_list()
            main = self.start()
            self.load(main)
            loaded = self.other_encodings(main)
            loaded = self.turn_cards(main, loaded)
            self.shuffle(main, loaded)
            main = self.one_card(main)
            main = self.editor(main)
            self.print_sheet(main)
            self.leave(main)
            self.report_unexpected()

        def describe_failure():
            self.report_unexpected()
            return "mapped windows: %s" % self.display.mapped()

        return self.run_steps(steps, describe_failure)

    def check_output(self, errors):
        if self.window_manager != "none":
            # On the Wayland session the program went to X by its own choice, without trying
            # Wayland first.
            self.check("wayland" not in errors.lower(), "the program's stderr mentions Wayland: %s"
                       % [line for line in errors.splitlines() if "wayland" in line.lower()][:3])


def main():
    program, companion, artefacts, work = sys.argv[1:5]
    os.makedirs(artefacts, exist_ok=True)
    started = time.monotonic()
    ok = Scenario(program, companion, artefacts, work).run()
    print("end to end: %s in %.1f s" % ("passed" if ok else "FAILED", time.monotonic() - started))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
