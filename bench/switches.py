#!/usr/bin/env python3
"""Switch benchmark: how long each window switch of the learner takes, from the key press that
asks for it to the new window mapped on the screen, in the real program on a virtual X display.

    python3 bench/switches.py BUILD_DIR [RUNS]      (RUNS: runs of the program, 7 by default)

Give it a release-like build (RelWithDebInfo or Release), not a sanitizer build.

How it measures. Each run starts the program afresh on a display of its own (Xvfb, no window
manager: a top-level window is mapped the moment the program asks), in a folder holding the sample
data files, and waits for its main window. Then it goes through the switches below, each once, from
the keyboard, as a learner does. The keys are sent with the XTest extension from this process and
the mapping is read from the root window's substructure events on the same connection, so the time
of a switch is the clock read just before the key press that triggers it is flushed to the server,
to the clock read when the MapNotify of the new window arrives: no helper program stands between.
A menu entry is timed from the entry's letter, with its menu already open.

PRINTER is set to a name, so the main window's status bar takes the default printer from the
environment: the time a print server takes to answer is not the window's.

The goal: every switch maps its window within 100 ms; the wait notices' own 200 ms are taken out
of the switches that go through them. The exit status is 0 when every median meets it, 1 when one
misses it."""

import ctypes
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

GOAL_MS = 100.0
NOTICE_MS = 200.0

# Xlib, as far as the benchmark needs it.
KeyPress, KeyRelease, MapNotify = 2, 3, 19
SubstructureNotifyMask = 1 << 19
RevertToParent = 2
CurrentTime = 0


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


class Fail(Exception):
    pass


class X:
    """One connection to the display: keys through XTest, maps from the root window's events."""

    def __init__(self, display):
        self.lib = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XStringToKeysym.restype = ctypes.c_ulong
        self.lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.lib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.XPending.argtypes = [ctypes.c_void_p]
        self.lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.lib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise Fail("cannot open the display " + display)
        self.root = self.lib.XDefaultRootWindow(self.dpy)
        self.lib.XSelectInput(self.dpy, self.root, SubstructureNotifyMask)
        self.lib.XSync(self.dpy, 0)
        self.fd = self.lib.XConnectionNumber(self.dpy)

    def close(self):
        self.lib.XCloseDisplay(self.dpy)

    def keycode(self, name):
        code = self.lib.XKeysymToKeycode(self.dpy, self.lib.XStringToKeysym(name.encode()))
        if not code:
            raise Fail("no key for " + name)
        return code

    def key(self, name, press=True, release=True):
        code = self.keycode(name)
        if press:
            self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, CurrentTime)
        if release:
            self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, CurrentTime)

    def flush(self):
        self.lib.XFlush(self.dpy)

    def focus(self, window):
        self.lib.XSetInputFocus(self.dpy, window, RevertToParent, CurrentTime)
        self.lib.XSync(self.dpy, 0)

    def maps(self, timeout):
        """(time, window, override) of each window mapped until `timeout` seconds pass quietly."""
        event = XEvent()
        deadline = time.perf_counter() + timeout
        while True:
            while self.lib.XPending(self.dpy):
                self.lib.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == MapNotify:
                    yield time.perf_counter(), event.xmap.window, bool(event.xmap.override_redirect)
            left = deadline - time.perf_counter()
            if left <= 0:
                return
            select.select([self.fd], [], [], left)

    def next_map(self, what, override=False, timeout=10.0):
        for stamp, window, is_override in self.maps(timeout):
            if is_override == override:
                return stamp, window
        raise Fail("timed out waiting for " + what)

    def drain(self, seconds):
        for _ in self.maps(seconds):
            pass


def window_name(window):
    out = subprocess.run(["xprop", "-id", str(window), "-notype", "_NET_WM_NAME"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True).stdout
    return out.split("=", 1)[1].strip().strip('"') if "=" in out else ""


class Run:
    """One start of the program and each switch once; the figures in ms by switch."""

    def __init__(self, x, program, data, env):
        self.x = x
        self.program = program
        self.data = data
        self.env = env
        self.figures = {}
        self.process = None

    def expect(self, window, name, what):
        found = window_name(window)
        if name is not None and name not in found:
            raise Fail("%s: the window mapped is %r, not %r" % (what, found, name))

    def menu_entry(self, window, menu_key, entry_key, name, what):
        """Opens a menu with Alt+`menu_key`; times its entry `entry_key` to the map of `name`."""
        self.x.focus(window)
        self.x.key("Alt_L", release=False)
        self.x.key(menu_key)
        self.x.key("Alt_L", press=False)
        self.x.flush()
        self.x.next_map("the menu of Alt+" + menu_key, override=True)
        self.x.drain(0.2)
        start = time.perf_counter()
        self.x.key(entry_key)
        self.x.flush()
        mapped, new = self.x.next_map(what)
        self.expect(new, name, what)
        self.figures[what] = (mapped - start) * 1000
        return new

    def alt_key(self, window, key, name, what):
        """Times Alt+`key` in `window` (a button's letter) to the map of `name`."""
        self.x.focus(window)
        self.x.key("Alt_L", release=False)
        self.x.flush()
        self.x.drain(0.05)
        start = time.perf_counter()
        self.x.key(key)
        self.x.key("Alt_L", press=False)
        self.x.flush()
        mapped, new = self.x.next_map(what)
        self.expect(new, name, what)
        self.figures[what] = (mapped - start) * 1000
        return new, mapped

    def plain_key(self, window, key):
        self.x.focus(window)
        self.x.key(key)
        self.x.flush()

    def run(self):
        self.process = subprocess.Popen([self.program], cwd=self.data, env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            self.x.next_map("the splash")
            _, main = self.x.next_map("the main window")
            self.expect(main, "Zelkora", "start")
            self.x.drain(0.5)

            one = self.menu_entry(main, "f", "o", "１カードモード", "main → one-card (menu)")
            self.x.drain(0.5)
            main, _ = self.alt_key(one, "x", "Zelkora", "one-card → main (Alt+X)")
            self.x.drain(0.5)

            editor = self.menu_entry(main, "e", "e", "データ編集", "main → editor (menu)")
            self.x.drain(0.5)
            # 戻る(&X): the wait notice, and 200 ms later a fresh main window.
            notice, shown = self.alt_key(editor, "x", None, "editor → notice (Alt+X)")
            mapped, main = self.x.next_map("the main window after the notice")
            self.expect(main, "Zelkora", "notice → main")
            self.figures["notice → main, less its 200 ms"] = (mapped - shown) * 1000 - NOTICE_MS
            self.x.drain(0.5)

            about = self.menu_entry(main, "h", "a", "ﾊﾞｰｼﾞｮﾝ情報", "main → about box (menu)")
            self.x.drain(0.5)
            self.plain_key(about, "Escape")
            self.x.drain(0.5)

            self.menu_entry(main, "h", "h", "Zelkora ヘルプ", "main → help (menu)")
            self.x.drain(0.3)
        finally:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        return self.figures


def main():
    if len(sys.argv) < 2:
        print("usage: %s BUILD_DIR [RUNS]" % sys.argv[0], file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    program = os.path.join(build, "src", "app", "zelkora")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for tool in ("Xvfb", "xprop"):
        if not shutil.which(tool):
            print("%s is missing (see scripts/setup.sh)" % tool, file=sys.stderr)
            return 1
    if not os.access(program, os.X_OK):
        print("no program at %s: build it first" % program, file=sys.stderr)
        return 1

    work = tempfile.mkdtemp()
    xvfb = None
    try:
        data = os.path.join(work, "data")
        shutil.copytree(os.path.join(root, "samples"), data)
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)

        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-dpi", "96",
                                 "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write_end)
        ready, _, _ = select.select([read_end], [], [], 10)
        if not ready:
            raise Fail("Xvfb did not start")
        # Xvfb may write the number and its line end apart; the pipe stays open while it runs.
        number = b""
        while not number.endswith(b"\n") and select.select([read_end], [], [], 10)[0]:
            number += os.read(read_end, 64)
        display = ":" + number.decode().strip()

        env = {k: v for k, v in os.environ.items()
               if k not in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_STYLE_OVERRIDE",
                            "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "LPDEST")}
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=home,
                   XDG_RUNTIME_DIR=runtime, PRINTER="bench-printer")
        os.environ["DISPLAY"] = display  # for xprop
        x = X(display)
        print("warming up", flush=True)
        Run(x, program, data, env).run()
        results = []
        for number in range(1, runs + 1):
            figures = Run(x, program, data, env).run()
            results.append(figures)
            print("run %d: %s" % (number, "  ".join("%.0f" % v for v in figures.values())), flush=True)
        x.close()

        print("\nmedians of %d runs, key press to window mapped (goal <= %.0f ms)" % (runs, GOAL_MS))
        missed = False
        for what in results[0]:
            values = [r[what] for r in results]
            median = statistics.median(values)
            ok = median <= GOAL_MS
            missed |= not ok
            print("  %-36s %7.1f ms   (min %5.1f, max %5.1f)%s" % (what, median, min(values), max(values),
                                                                  "" if ok else "   MISSED"))
        print("  all goals met" if not missed else "  a goal was missed")
        return 1 if missed else 0
    except Fail as problem:
        print("FAIL: %s" % problem, file=sys.stderr)
        return 1
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
