"""Zelkora end to end with the keyboard alone: the learner's whole path, from the start to the
exit, with key presses that go wherever the X server's input focus is. Nothing here gives a window
the focus: the program itself must give it to each window it opens and back to the window under a
dialog that closes, with or without a window manager. Then a second session in a teacher's
read-only share, as an ordinary user on an EUC-JP desktop (ja_JP.eucJP, made here when the system
can): a load and a shuffle there write nothing into the share and keep the working copy in the
learner's own cache, and a window title reaches the X server undamaged.

    run_keyboard.py PROGRAM ARTEFACT_DIR WORK_DIR      (DISPLAY names the X server to use)

Exit status 0 when every check passed; the reasons for a failure go to stderr."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import (Abort, Display, file_bytes, live_geometry, run, screenshot, wait_for_file,  # noqa: E402
                      wait_until)
import fixtures  # noqa: E402
from session import ProgramSession  # noqa: E402
from run_e2e import (card_rect, classify, is_blue, is_red, moved, twips, ONE_CARD_PANEL,  # noqa: E402
                     MAIN_CLIENT_HEIGHT, MAIN_STATUS_HEIGHT)

# From card 1's strip, the main window's first focus: the nine other cards, the side panel's tab
# strip and its three study buttons, the drive list and the folder list lie before the file list.
TABS_TO_MAIN_FILE_LIST = 16
# Back from the file list: the folder and drive lists, the three study buttons, the side panel's
# tab strip.
BACK_TABS_TO_SIDE_PANEL = 6
# From the editor's first focus, its drive list: the folder list, then the file list.
TABS_TO_EDITOR_FILE_LIST = 2
# From the editor's file list: the shuffle button, the name box, save, delete and return lie
# before the edit box.
TABS_TO_EDIT_BOX = 6


def kind_of(window):
    if window.name and window.name.startswith("Zelkora ヘルプ"):
        return "help"
    return {"ﾊﾞｰｼﾞｮﾝ情報": "about"}.get(window.name) or classify(window)


def press(*names):
    """Keys as the keyboard sends them: to whichever window has the input focus."""
    for name in names:
        run("xdotool", "key", "--clearmodifiers", name)


def type_text(text):
    run("xdotool", "type", "--delay", "15", "--clearmodifiers", text)


def focused():
    return int(run("xdotool", "getwindowfocus", check=False).strip() or "0")


class KeyboardScenario(ProgramSession):
    def __init__(self, program, artefacts, work):
        super().__init__(program, artefacts, work, prefix="kb-")

    def step(self, title, *allowed):
        print("step: " + title, flush=True)
        self.display.expect(*allowed)
        for window in self.display.unexpected:
            self.check(False, "unexpected window: %s" % window)
        self.display.unexpected.clear()

    def window_with_focus(self, kinds, what):
        """Waits until exactly the windows of `kinds` are mapped and the first of them has the
        keyboard; returns it."""
        windows = self.display.wait_for(kinds, what)
        window = windows[kinds[0]]
        wait_until(lambda: focused() == window.wid, "%s to have the keyboard (focus on %s)" % (what, hex(focused())))
        return window

    def menu(self, menu_key, entry_key):
        press(menu_key)
        wait_until(self.display.popup_open, "the menu to open after " + menu_key)
        press(entry_key)

    def working_copy(self, name, what):
        expected = fixtures.working_copy(fixtures.FILES[name])
        return wait_for_file(self.path("kpri.da1"), what, lambda data: data == expected)

    def shuffled(self, before, what):
        return wait_for_file(self.path("kpri.da1"), what,
                             lambda data: data != before and fixtures.shuffle_problem(fixtures.FILES["animals.dat"],
                                                                                      data) is None)

    def main_origin(self, main):
        x, y, width, height = live_geometry(main)
        return x, y + height - MAIN_CLIENT_HEIGHT - MAIN_STATUS_HEIGHT

    def faces(self, main, colour, what):
        """Waits until every card of the main window shows text of `colour` (is_blue or is_red)
        and none of the other."""
        origin = self.main_origin(main)
        other = is_red if colour is is_blue else is_blue

        def shown():
            image = screenshot(self.shot("faces"))
            return all(image.count(moved(card_rect(k), origin), colour) > 0 and
                       image.count(moved(card_rect(k), origin), other) == 0 for k in range(1, 11))

        wait_until(shown, what)

    # The steps.

    def start(self):
        self.step("start: the main window has the keyboard without a click", "splash", "main")
        # The pointer goes over the bare root window: the keys cannot reach a window because the
        # pointer is on it.
        self.launch({"QT_QPA_PLATFORM": "xcb"})
        return self.window_with_focus(["main"], "the main window")

    def load(self, main):
        self.step("Tab to the file list, Space loads the first file, Down and Up move on and back", "main")
        press(*["Tab"] * TABS_TO_MAIN_FILE_LIST)
        # The list's first row is current but not selected: Space selects it.
        press("space")
        self.working_copy("animals.dat", "kpri.da1 to hold animals.dat after Tab to the file list and Space")
        press("Down")
        self.working_copy("kanji.TXT", "kpri.da1 to hold kanji.TXT after Down")
        press("Up")
        self.working_copy("animals.dat", "kpri.da1 to hold animals.dat again after Up")
        self.faces(main, is_blue, "every card to show its question after the load")

    def study_keys(self, main, where):
        self.step("Alt+A, Alt+Q and Alt+K " + where, "main")
        press("alt+a")
        self.faces(main, is_red, "every card to show its answer after Alt+A " + where)
        screenshot(self.shot("answers-" + where.split()[-1]))
        press("alt+q")
        self.faces(main, is_blue, "every card to show its question after Alt+Q " + where)
        before = file_bytes(self.path("kpri.da1"))
        press("alt+k")
        self.shuffled(before, "kpri.da1 to hold a new shuffle after Alt+K " + where)

    def side_panel(self, main):
        self.step("Tab to the side panel, Right to its 編集 tab", "main")
        press(*["shift+Tab"] * BACK_TABS_TO_SIDE_PANEL)
        press("Right")
        time.sleep(0.2)
        self.study_keys(main, "on the 編集 tab")

    def one_card(self):
        self.step("１カードモード with Alt+F O; Alt+A turns its cards; Alt+X returns", "main", "one-card")
        self.menu("alt+f", "o")
        one = self.window_with_focus(["one-card"], "the one-card window")
        x, y, _, _ = live_geometry(one)
        panel = moved(ONE_CARD_PANEL, (x, y))
        press("alt+a")
        wait_until(lambda: screenshot(self.shot("one-card-answer")).count(panel, is_red) > 0,
                   "the one-card window's card to show its answer after Alt+A")
        press("alt+x")
        return self.window_with_focus(["main"], "a fresh main window after Alt+X in the one-card window")

    def editor(self, main):
        self.step("the editor: Alt+E E, load by keys, type, Alt+S, Return, Alt+X",
                  "main", "editor", "message", "notice")
        self.menu("alt+e", "e")
        editor = self.window_with_focus(["editor", "main"], "the editor")
        press(*["Tab"] * TABS_TO_EDITOR_FILE_LIST)
        press("space")
        self.working_copy("animals.dat", "the editor's file list to load animals.dat after Tab and Space")
        original = file_bytes(self.path("animals.dat"))
        press(*["Tab"] * TABS_TO_EDIT_BOX)
        press("ctrl+Home")
        typed = "Keyboard: "
        type_text(typed)
        press("alt+s")
        question = self.window_with_focus(["message", "editor", "main"], "the save question")
        press("Return")
        saved = wait_for_file(self.path("animals.dat"), "animals.dat to be saved", lambda data: data != original)
        # A save gives back the file's own bytes behind what was typed: no line end is added.
        self.check(saved == typed.encode("ascii") + original,
                   "animals.dat after the save: %r, expected the typed text before its old bytes" % saved[:40])
        fresh = wait_until(lambda: (self.display.kinds() == ["editor", "main"] and
                                    self.display.find("editor").wid != editor.wid and self.display.find("editor")),
                           "a fresh editor after the save")
        self.check(question.wid != fresh.wid, "the save question is still there")
        wait_until(lambda: focused() == fresh.wid, "the fresh editor to have the keyboard")
        press("alt+x")
        back = wait_until(lambda: (self.display.kinds() == ["main"] and self.display.find("main").wid != main.wid and
                                   self.display.find("main")), "a fresh main window after Alt+X in the editor")
        wait_until(lambda: focused() == back.wid, "the fresh main window to have the keyboard")
        return back

    def print_sheet(self, main):
        self.step("print to a PDF file with Alt+F P; the keyboard comes back to the main window",
                  "main", "print dialog")
        self.menu("alt+f", "p")
        self.window_with_focus(["print dialog", "main"], "the print dialog")
        pdf = os.path.join(self.work, "keyboard-sheet.pdf")
        press("alt+n", "End", "alt+f", "ctrl+a")
        type_text(pdf)
        press("Return")
        self.window_with_focus(["main"], "the main window after the print dialog")
        wait_until(lambda: subprocess.run(["pdfinfo", pdf], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0, "a PDF file at " + pdf)

    def about_and_help(self):
        self.step("the about box: Alt+H A, Return; help: Alt+H H, Esc", "main", "about", "help")
        self.menu("alt+h", "a")
        self.window_with_focus(["about", "main"], "the about box")
        press("Return")
        self.window_with_focus(["main"], "the main window after the about box")
        self.menu("alt+h", "h")
        self.window_with_focus(["help", "main"], "the help window")
        press("Escape")
        self.window_with_focus(["main"], "the main window after Esc in the help window")

    def leave(self):
        self.step("the exit: Alt+F X, Return", "main", "exit question")
        self.menu("alt+f", "x")
        self.window_with_focus(["exit question", "main"], "the exit question")
        self.leaving = True
        press("Return")
        self.ends_after_yes()

    def run(self):
        fixtures.write_data_folder(self.data)
        self.display = Display(os.path.join(self.artefacts, "x-events-keyboard.log"), kind_of)

        def steps():
            main = self.start()
            self.load(main)
            self.study_keys(main, "on the 学習 tab")
            self.side_panel(main)
            main = self.one_card()
            main = self.editor(main)
            self.print_sheet(main)
            self.about_and_help()
            self.leave()
            self.step("done")

        return self.run_steps(steps, lambda: "mapped windows: %s; focus on %s"
                              % (self.display.mapped(), hex(focused())))


NOBODY = 65534


class ReadOnlyShareScenario(KeyboardScenario):
    """The learner opens the program in a folder that they cannot write: a load and a shuffle work,
    the share keeps exactly its files, and kpri.da1 lies in $HOME/.cache/zelkora/ (private)."""

    def __init__(self, program, artefacts, work):
        super().__init__(program, artefacts, work)
        self.prefix = "ro-"
        self.data = os.path.join(work, "share")
        self.home = os.path.join(work, "learner")

    def working_files(self):
        found = glob.glob(os.path.join(self.home, ".cache", "zelkora", "*", "kpri.da*"))
        return found

    def cached_copy(self, what, condition):
        def ready():
            found = self.working_files()
            if len(found) == 1 and os.path.basename(found[0]) == "kpri.da1":
                data = file_bytes(found[0])
                return condition(data) and data
            return False
        return wait_until(ready, what)

    def prepare(self):
        os.makedirs(self.data)
        os.makedirs(self.home)
        for name in ("animals.dat", "kanji.TXT"):
            with open(os.path.join(self.data, name), "wb") as f:
                f.write(fixtures.FILES[name])
        if os.geteuid() == 0:
            # The tests run as root, for whom no folder is read-only: the learner is "nobody", who
            # runs a copy of the program (the build folder may be closed to others).
            copy = os.path.join(self.work, "bin", "zelkora")
            os.makedirs(os.path.dirname(copy))
            shutil.copy2(self.program, copy)
            # The way down to the share and the copy is open to others (the test's temporary
            # folders are root's own).
            folder = self.work
            while folder.startswith(tempfile.gettempdir() + os.sep):
                os.chmod(folder, os.stat(folder).st_mode | 0o011)
                folder = os.path.dirname(folder)
            os.chmod(os.path.dirname(copy), 0o755)
            self.program = copy
            os.chown(self.home, NOBODY, NOBODY)
            runtime = os.path.join(self.work, "runtime-ro")
            os.makedirs(runtime, mode=0o700)
            os.chown(runtime, NOBODY, NOBODY)
            self.command_prefix = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups",
                                   "env", "XDG_RUNTIME_DIR=" + runtime]
        os.chmod(self.data, 0o555)
        locales = os.path.join(self.work, "locales")
        os.makedirs(locales)
        made = subprocess.run(["localedef", "-i", "ja_JP", "-f", "EUC-JP", os.path.join(locales, "ja_JP.eucJP")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        self.locale = {"LOCPATH": locales, "LANG": "ja_JP.eucJP", "LC_ALL": "ja_JP.eucJP"} if made else {}
        if not made:
            print("  (ja_JP.eucJP cannot be made here: the session runs in C.UTF-8)", flush=True)
        self.share_before = {name: file_bytes(os.path.join(self.data, name)) for name in os.listdir(self.data)}

    def run(self):
        self.prepare()
        self.display = Display(os.path.join(self.artefacts, "x-events-read-only.log"), kind_of)

        def steps():
            self.step("start in a read-only share", "splash", "main")
            self.launch(dict(self.locale, QT_QPA_PLATFORM="xcb"))
            main = self.window_with_focus(["main"], "the main window")
            self.step("load from the read-only share: the working copy goes to the learner's cache", "main")
            press(*["Tab"] * TABS_TO_MAIN_FILE_LIST)
            press("space")
            animals = fixtures.FILES["animals.dat"]
            self.cached_copy("kpri.da1 of animals.dat in the learner's cache",
                             lambda data: data == fixtures.working_copy(animals))
            self.faces(main, is_blue, "every card to show its question after the load")
            self.step("shuffle with Alt+K there: no message, the cards in a new order", "main")
            press("alt+k")
            self.cached_copy("kpri.da1 in the cache to hold a shuffle of animals.dat",
                             lambda data: data != fixtures.working_copy(animals) and
                             fixtures.shuffle_problem(animals, data) is None)
            self.faces(main, is_blue, "the cards to show questions after the shuffle")
            share = {name: file_bytes(os.path.join(self.data, name)) for name in os.listdir(self.data)}
            self.check(share == self.share_before, "the read-only share changed: %s" % sorted(share))
            place = os.path.dirname(self.working_files()[0])
            self.check(os.stat(place).st_mode & 0o777 == 0o700, "the cache folder is not private")
            self.check(os.stat(os.path.join(place, "kpri.da1")).st_mode & 0o777 == 0o600,
                       "the cached kpri.da1 is not private")
            self.step("the about box's title as the window manager reads it (WM_NAME)", "main", "about")
            self.menu("alt+h", "a")
            about = self.window_with_focus(["about", "main"], "the about box")
            title = run("xprop", "-id", str(about.wid), "-notype", "WM_NAME", check=False).strip()
            self.check(title == 'WM_NAME = "ﾊﾞｰｼﾞｮﾝ情報"', "the about box's WM_NAME reads %r" % title)
            press("Return")
            self.window_with_focus(["main"], "the main window after the about box")
            self.leave()
            self.step("done")

        return self.run_steps(steps, lambda: "mapped windows: %s; focus on %s"
                              % (self.display.mapped(), hex(focused())))


# The file list: its place in the main window's client area and its width.
MAIN_FILE_LIST = (twips(8880), twips(2390), twips(2535), twips(1710))


def is_selection(r, g, b):  # the selected row's highlight, a mid blue
    return b > 150 and r < 120 and 100 <= g <= 200


class OpenFileScenario(KeyboardScenario):
    """`zelkora FILE`, as a file manager's "Open With" or a terminal starts it: from another folder,
    the program opens in the file's folder with that file loaded and selected in the file list."""

    def __init__(self, program, artefacts, work):
        super().__init__(program, artefacts, work)
        self.prefix = "file-"

    def run(self):
        fixtures.write_data_folder(self.data)
        self.display = Display(os.path.join(self.artefacts, "x-events-file.log"), kind_of)

        def steps():
            self.step("start as `zelkora FOLDER/kanji.TXT` from another folder", "splash", "main")
            self.launch({"QT_QPA_PLATFORM": "xcb"}, [self.path("kanji.TXT")], self.work)
            main = self.window_with_focus(["main"], "the main window")
            self.working_copy("kanji.TXT", "kpri.da1 to hold kanji.TXT after the start")
            self.check(file_bytes(os.path.join(self.work, fixtures.VICTIM)) == fixtures.VICTIM_TEXT,
                       "the file behind the archive's kpri.da1 link changed on the load at start")
            self.faces(main, is_blue, "every card to show its question after the start")
            # kanji.TXT is the list's second row (after animals.dat): the highlight starts one row
            # height below the list's top.
            origin = self.main_origin(main)
            rect = moved(MAIN_FILE_LIST, origin)

            def highlighted_rows():
                image = screenshot(self.shot("started"))
                rows = [y for y in range(rect[3])
                        if image.count((rect[0], rect[1] + y, rect[2], 1), is_selection) > rect[2] // 2]
                return rows if rows else None

            rows = wait_until(highlighted_rows, "a selected row in the file list")
            top, height = rows[0], len(rows)
            self.check(rows == list(range(top, top + height)) and height - 4 <= top <= height + 6,
                       "the file list's selection covers rows %s, not the second row alone" % rows)
            self.leave()
            self.step("done")

        return self.run_steps(steps, lambda: "mapped windows: %s" % self.display.mapped())


def main():
    program, artefacts, work = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    started = time.monotonic()
    ok = KeyboardScenario(program, artefacts, work).run()
    print("keyboard only: %s in %.1f s" % ("passed" if ok else "FAILED", time.monotonic() - started))
    started = time.monotonic()
    opened = OpenFileScenario(program, artefacts, os.path.join(work, "open-file")).run()
    print("started with a file: %s in %.1f s" % ("passed" if opened else "FAILED", time.monotonic() - started))
    started = time.monotonic()
    read_only = ReadOnlyShareScenario(program, artefacts, os.path.join(work, "read-only")).run()
    print("read-only share: %s in %.1f s" % ("passed" if read_only else "FAILED", time.monotonic() - started))
    return 0 if ok and opened and read_only else 1


if __name__ == "__main__":
    sys.exit(main())
