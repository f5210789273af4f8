"""A person's view of an X display: which windows are mapped, what the screen shows, and the mouse
and keyboard. Python standard library plus xev, xprop, xwininfo, xdotool and ImageMagick.

Every top-level window starts as a child of the root window, so xev's log of the root's
substructure events is the complete story of what was mapped and when. Without a window manager
the program's windows are mapped on the root itself; a window manager moves each one into a frame
of its own (a ReparentNotify on the root) and maps and unmaps the frame in its place, so the
frame's map and unmap stand for its window's."""

import os
import re
import subprocess
import time


class Abort(Exception):
    """A step found the program in a state from which the scenario cannot go on."""


def run(*args, check=True):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and result.returncode != 0:
        raise Abort("%s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr.strip()))
    return result.stdout


# Called on every poll; one raises Abort when waiting makes no sense any more (the program ended).
guards = []


def wait_until(condition, what, timeout=8.0, interval=0.03):
    """Polls `condition` until it returns something true; Abort after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        for guard in guards:
            guard(what)
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Abort("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class Window:
    def __init__(self, wid, override):
        self.wid = wid
        self.override = override
        self.x = self.y = self.width = self.height = 0
        self.mapped = False
        self.destroyed = False
        self.name = None
        self.kind = None
        self.frame = None  # the window manager's frame around it, while it has one
        self.client = None  # for a frame: the window it holds
        self.outer = None  # (x, y, width, height) of its frame when it was mapped in one

    def decoration_shift(self):
        """How far the frame's decorations move the frame's centre from the window's: (dx, dy)."""
        if self.outer is None:
            return 0.0, 0.0
        x, y, width, height = self.outer
        return x + width / 2 - (self.x + self.width / 2), y + height / 2 - (self.y + self.height / 2)

    def __repr__(self):
        return "%s %s %dx%d+%d+%d %r" % (self.kind, hex(self.wid), self.width, self.height, self.x, self.y,
                                          self.name)


BLOCK = re.compile(r"^(\w+) event, serial \d+, synthetic (YES|NO), window (0x[0-9a-f]+),\n(.*?)(?=\n\n|\n?\Z)",
                   re.M | re.S)
CHILD = re.compile(r"window (0x[0-9a-f]+)")
PARENT = re.compile(r"parent (0x[0-9a-f]+)")
GEOMETRY = re.compile(r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)")


class Display:
    """The mapped top-level windows of the display, from xev's log of the root window, with a
    classifier that names each window the program shows."""

    def __init__(self, log_path, classify):
        self.classify = classify
        self.windows = {}
        self.history = []  # (sequence number, "map" or "unmap", Window)
        self.allowed = set()
        self.unexpected = []
        self._log_path = log_path
        self._offset = 0
        self._pending = b""
        self._log = open(log_path, "w")
        self._xev = subprocess.Popen(["xev", "-root", "-event", "substructure", "-event", "property"],
                                     stdout=self._log, stderr=subprocess.STDOUT)
        # xev is listening once it reports a change of a property of the root window; change
        # it until it does. A loaded machine may take a while to start it: the bound only limits a
        # poll for readiness.
        def listening():
            run("xprop", "-root", "-f", "_ZELK_E2E", "8s", "-set", "_ZELK_E2E", "ready")
            with open(log_path, "rb") as log:
                return b"_ZELK_E2E" in log.read()

        wait_until(listening, "the event log to start", timeout=30, interval=0.2)

    def close(self):
        if self._xev.poll() is None:
            self._xev.terminate()
            try:
                self._xev.wait(timeout=3)
            except subprocess.TimeoutExpired:
                self._xev.kill()
                self._xev.wait()
        self._log.close()

    def update(self):
        with open(self._log_path, "rb") as log:
            log.seek(self._offset)
            data = log.read()
        self._offset += len(data)
        data = self._pending + data
        # xev flushes each event whole; only a line still being written waits for the next read.
        end = data.rfind(b"\n")
        self._pending = data[end + 1:]
        text = data[:end + 1].decode("utf-8", errors="replace")
        for match in BLOCK.finditer(text):
            self._event(match.group(1), match.group(2) == "YES", int(match.group(3), 16), match.group(4))

    def _event(self, kind, synthetic, root, body):
        child = CHILD.search(body)
        if synthetic or not child:
            return
        wid = int(child.group(1), 16)
        if kind == "CreateNotify":
            window = self.windows[wid] = Window(wid, "override YES" in body)
            self._geometry(window, body)
            return
        window = self.windows.get(wid)
        if window is None:
            return
        if kind == "ReparentNotify":
            self._reparent(window, int(PARENT.search(body).group(1), 16), root)
            return
        if window.client is not None:
            # A frame: what happens to it happens to the window it holds, as a person sees it.
            if kind in ("MapNotify", "UnmapNotify"):
                window = window.client
            elif kind == "ConfigureNotify":
                self._geometry(window, body)
                return
            elif kind == "DestroyNotify":
                window.client.frame = None
                return
            else:
                return
        if kind == "ConfigureNotify":
            if window.frame is None:
                self._geometry(window, body)
        elif kind == "MapNotify":
            window.mapped = True
            if window.frame is not None:
                # Where the frame put it; the log shows only where the program asked for it.
                window.x, window.y, window.width, window.height = live_geometry(window, window_position(window))
                window.outer = window_position(window.frame)
            if not window.override:
                if window.name is None:
                    window.name = window_name(window.wid)
                window.kind = self.classify(window)
                if window.kind not in self.allowed:
                    self.unexpected.append(repr(window))
            self.history.append((len(self.history), "map", window))
        elif kind == "UnmapNotify":
            # Only what was on the screen can leave it: a window manager may report the unmap of
            # a window whose map it never carried out.
            if window.mapped:
                window.mapped = False
                self.history.append((len(self.history), "unmap", window))
        elif kind == "DestroyNotify":
            window.mapped = False
            window.destroyed = True

    def _reparent(self, window, parent, root):
        if window.frame is not None:
            window.frame.client = None
            window.frame = None
        frame = self.windows.get(parent)
        if parent != root and frame is not None:
            frame.client = window
            window.frame = frame

    @staticmethod
    def _geometry(window, body):
        g = GEOMETRY.search(body)
        if g:
            window.x, window.y, window.width, window.height = map(int, g.groups())

    def expect(self, *kinds):
        """From now on, windows of these kinds may open; any other is a fault."""
        self.update()
        self.allowed = set(kinds)

    def mapped(self):
        """The mapped windows of the program, menus and tooltips left out."""
        self.update()
        return [w for w in self.windows.values() if w.mapped and not w.override and w.client is None]

    def kinds(self):
        return sorted(w.kind or "?" for w in self.mapped())

    def find(self, kind):
        found = [w for w in self.mapped() if w.kind == kind]
        return found[0] if len(found) == 1 else None

    def wait_for(self, kinds, what, timeout=8.0):
        """Waits until exactly the windows of `kinds` are mapped; returns them by kind."""
        want = sorted(kinds)
        wait_until(lambda: self.kinds() == want, "%s (mapped: %s)" % (what, self.kinds()), timeout)
        return {w.kind: w for w in self.mapped()}

    def popup_open(self):
        self.update()
        return any(w.mapped and w.override and w.client is None and w.width > 20 and w.height > 20
                   for w in self.windows.values())

    def mark(self):
        self.update()
        return len(self.history)

    def since(self, mark):
        self.update()
        return [(event, w) for _, event, w in self.history[mark:] if not w.override]


def window_name(wid):
    out = run("xprop", "-id", str(wid), "-notype", "_NET_WM_NAME", "WM_NAME", check=False)
    for line in out.splitlines():
        m = re.match(r'(?:_NET_WM_NAME|WM_NAME) = "(.*)"$', line)
        if m:
            return m.group(1)
    return None


def live_geometry(window, fallback=None):
    """Where the window is now, on the screen: (x, y, width, height). xwininfo counts a frame's
    offset once where xdotool's getwindowgeometry counts it twice. `fallback` when the window is
    gone, else Abort."""
    result = subprocess.run(["xwininfo", "-id", str(window.wid)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)
    values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)$",
                             result.stdout, re.M))
    if result.returncode != 0 or len(values) != 4:
        if fallback is not None:
            return fallback
        raise Abort("xwininfo -id %s failed: %s" % (hex(window.wid), result.stderr.strip()))
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
            int(values["Height"]))


def window_position(window):
    return window.x, window.y, window.width, window.height


# Input. Without a window manager nothing gives a window the keyboard when it is clicked, and with
# one the manager decides; so the keys go to a window only after it has been given the input focus.

def focus(window):
    run("xdotool", "windowfocus", "--sync", str(window.wid))


def keys(window, *names):
    focus(window)
    for name in names:
        run("xdotool", "key", "--clearmodifiers", name)


def type_text(window, text):
    focus(window)
    run("xdotool", "type", "--delay", "15", "--clearmodifiers", text)


def click(x, y):
    run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
    park_mouse()


def park_mouse():
    # Over the bare root window: no tooltip, no hover effect in any screenshot.
    run("xdotool", "mousemove", "--sync", "0", "0")


# Screenshots.

class Image:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels

    def crop(self, rect):
        x, y, w, h = rect
        rows = []
        for row in range(y, y + h):
            start = (row * self.width + x) * 3
            rows.append(self.pixels[start:start + w * 3])
        return b"".join(rows)

    def pixel(self, x, y):
        start = (y * self.width + x) * 3
        return tuple(self.pixels[start:start + 3])

    def count(self, rect, test):
        data = self.crop(rect)
        return sum(1 for i in range(0, len(data), 3) if test(data[i], data[i + 1], data[i + 2]))


def screenshot(path):
    """Saves the whole screen as a PNG file and returns its pixels."""
    run("import", "-window", "root", path)
    result = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise Abort("cannot read the screenshot %s: %s" % (path, result.stderr.decode(errors="replace").strip()))
    ppm = result.stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    if not m:
        raise Abort("cannot read the screenshot " + path)
    return Image(int(m.group(1)), int(m.group(2)), ppm[m.end():])


def settled_screenshot(path, rect, timeout=5.0):
    """A screenshot taken once the area `rect` has stopped changing (the window has painted)."""
    previous = None
    deadline = time.monotonic() + timeout
    while True:
        image = screenshot(path)
        area = image.crop(rect)
        if area == previous or time.monotonic() > deadline:
            return image
        previous = area
        time.sleep(0.05)


def wait_for_file(path, what, test=lambda data: True, timeout=8.0):
    def ready():
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            return None
        return data if test(data) else None

    return wait_until(ready, what, timeout)


def file_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def process_alive(process):
    return process.poll() is None and os.path.exists("/proc/%d" % process.pid)
