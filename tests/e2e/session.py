"""What the end-to-end drivers share: the program started on the X server as a learner starts it,
the checks that collect failures, the screenshots, and the end that stops the program and reads
what it said."""

import os
import signal
import subprocess
import sys

import xsession
from xsession import Abort, park_mouse, screenshot, wait_until

# Marks of a crash or a broken assertion in what the program prints.
FAILURE_MARKS = ("ASSERT", "Segmentation", "AddressSanitizer", "runtime error:", "terminate called")


class ProgramSession:
    def __init__(self, program, artefacts, work, prefix=""):
        self.program = program
        self.artefacts = artefacts
        self.work = work
        self.data = os.path.join(work, "data")
        self.prefix = prefix  # put before the names of this session's screenshots and logs
        self.failures = []
        self.process = None
        self.display = None
        self.stdout = None
        self.stderr = None
        self.leaving = False  # the exit has been confirmed: the program may end now
        self.home = os.path.join(work, "home")
        self.command_prefix = []  # e.g. setpriv, to run the program as another user

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("  FAIL: " + message, file=sys.stderr)
        return condition

    def shot(self, name):
        return os.path.join(self.artefacts, self.prefix + name + ".png")

    def path(self, name):
        return os.path.join(self.data, name)

    def still_running(self, what):
        if self.process.poll() is not None and not self.leaving:
            raise Abort("the program ended with status %d while waiting for %s" % (self.process.returncode, what))

    def launch(self, environment, arguments=(), folder=None):
        """Starts the program with `arguments` in `folder` (the data folder when none is given),
        with a home of its own, the environment's scaling and style settings left out and
        `environment` set on top."""
        env = dict(os.environ)
        for name in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_STYLE_OVERRIDE"):
            env.pop(name, None)
        home = self.home
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(home, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=home, XDG_RUNTIME_DIR=runtime)
        for name, value in environment.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        log = os.path.join(self.artefacts, self.prefix + "zelkora")
        self.stdout = open(log + ".stdout", "w")
        self.stderr = open(log + ".stderr", "w")
        self.process = subprocess.Popen(self.command_prefix + [self.program, *arguments], cwd=folder or self.data,
                                        env=env, stdout=self.stdout,
                                        stderr=self.stderr, start_new_session=True)
        # For the calling script, should this driver itself be stopped before it can clean up.
        with open(os.path.join(self.work, "zelkora.pid"), "w") as f:
            f.write("%d\n" % self.process.pid)
        xsession.guards.append(self.still_running)
        park_mouse()

    def ends_after_yes(self):
        """The exit was confirmed: the program ends by itself with status 0 and its windows go."""
        try:
            status = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Abort("the program is still running 10 s after the exit was confirmed")
        self.check(status == 0, "the program ended with status %d after Yes" % status)
        wait_until(lambda: self.display.kinds() == [], "the windows to go", timeout=5)

    def run_steps(self, steps, describe_failure):
        """Runs the steps; an abort is a failure, told with `describe_failure()` and a
        screenshot. The program is stopped in any case. True when every check passed."""
        try:
            steps()
        except Abort as problem:
            self.check(False, str(problem))
            print("  " + describe_failure(), file=sys.stderr)
            try:
                screenshot(self.shot("99-at-failure"))
            except Abort:
                pass
        finally:
            self.stop()
        return not self.failures

    def stop(self):
        if self.process is not None:
            if self.process.poll() is None:
                self.check(False, "the program was still running at the end: killed")
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
            elif self.process.returncode < 0:
                self.check(False, "the program died of signal %d" % -self.process.returncode)
            self.stdout.close()
            self.stderr.close()
            with open(self.stderr.name, encoding="utf-8", errors="replace") as f:
                errors = f.read()
            for mark in FAILURE_MARKS:
                self.check(mark not in errors, "the program's stderr reports %r" % mark)
            self.check_output(errors)
        if self.display is not None:
            self.display.close()

    def check_output(self, errors):
        """Further checks of what the program printed on its error output."""
