"""Drives a real program on a real X server: Xvfb with a free display, a window manager (openbox,
or metacity when VEPRON_DESKTOP_WM says so), xdotool as the user's hands and screenshots read back
for pixels.

    with Session() as s:
        s.launch([program])
        launcher = s.wait_window("Вепрон")
        s.click(launcher, 24 + 55, 385 + 15)

Every process the session starts dies with it: on leaving the `with` block, on a signal, and,
through the kernel's parent-death signal, when the test process itself is killed.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

from PIL import ImageGrab

DEFAULT_TIMEOUT = 20.0

# How each window manager the suite knows is started: without a session manager, and without
# compositing, so screenshots show what the program drew.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "metacity": ["metacity", "--sm-disable", "--no-composite"],
}


def window_manager():
    """The window manager the sessions run: VEPRON_DESKTOP_WM, openbox when unset."""
    name = os.environ.get("VEPRON_DESKTOP_WM") or "openbox"
    if name not in WINDOW_MANAGERS:
        raise ValueError("VEPRON_DESKTOP_WM=%r: not one of %s" % (name, sorted(WINDOW_MANAGERS)))
    return name
POLL_INTERVAL = 0.05

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


class Timeout(AssertionError):
    pass


def wait_until(condition, what, timeout=DEFAULT_TIMEOUT):
    """Polls `condition` until it answers something true and returns that answer."""
    deadline = time.monotonic() + timeout
    while True:
        answer = condition()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Timeout("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(POLL_INTERVAL)


# A Windows build runs under wine: VEPRON_WINEPREFIX names a ready wine prefix, of which each
# session makes a copy of its own (hard links; the registry files, which wine rewrites, copied),
# so that sessions side by side have wine servers of their own.
WINE_TEMPLATE = os.environ.get("VEPRON_WINEPREFIX")


class Session:
    """One X server with its window manager, and the programs started in it."""

    def __init__(self, screen="1024x768x24", env=None):
        self.screen = screen
        self.window_manager = window_manager()
        self.extra_env = dict(env or {})
        self.processes = []
        self.home = None
        self.display = None
        self._old_handlers = {}
        self._geometry = {}

    # --- lifetime -------------------------------------------------------------------------

    def __enter__(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            self._old_handlers[sig] = signal.signal(sig, self._on_signal)
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        for sig, handler in self._old_handlers.items():
            signal.signal(sig, handler)
        return False

    def _on_signal(self, signum, frame):
        self.close()
        raise SystemExit(128 + signum)

    def start(self):
        self.home = tempfile.mkdtemp(prefix="vepron-desktop-")
        self.workdir = os.path.join(self.home, "work")
        os.makedirs(self.workdir)
        if WINE_TEMPLATE:
            prefix = os.path.join(self.home, "wine")
            subprocess.run(["cp", "-al", WINE_TEMPLATE, prefix], check=True)
            for name in os.listdir(WINE_TEMPLATE):
                if name.endswith(".reg"):
                    os.unlink(os.path.join(prefix, name))
                    shutil.copy(os.path.join(WINE_TEMPLATE, name), prefix)
        read_end, write_end = os.pipe()
        xvfb = self._spawn(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_end,), env=os.environ.copy(), stderr=self._log("xvfb"))
        os.close(write_end)
        number = self._read_line(read_end, xvfb, "Xvfb", "its display")
        self.display = ":" + number
        self._spawn(WINDOW_MANAGERS[self.window_manager], env=self.env(),
                    stderr=self._log(self.window_manager))
        wait_until(self._window_manager_running, "the window manager")

    def _read_line(self, fd, process, who, what):
        """The first line `process` writes to `fd` (then closed), within the default timeout."""
        line = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while not line.endswith(b"\n"):
            if process.poll() is not None:
                raise RuntimeError("%s ended with %s before it named %s" %
                                   (who, process.returncode, what))
            left = deadline - time.monotonic()
            if left <= 0:
                raise Timeout("%s did not name %s" % (who, what))
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                chunk = os.read(fd, 256)
                if not chunk:
                    break
                line += chunk
        os.close(fd)
        return line.decode().strip()

    def start_bus(self):
        """A D-Bus session bus of the session's own, for what assistive technology says: the
        programs started after this use it, and the accessibility bus is started on it when a
        program first asks."""
        read_end, write_end = os.pipe()
        bus = self._spawn(["dbus-daemon", "--session", "--nofork",
                           "--print-address=%d" % write_end], pass_fds=(write_end,),
                          env=self.env(), stderr=self._log("dbus"))
        os.close(write_end)
        self.extra_env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(
            read_end, bus, "dbus-daemon", "its address")

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []
        if self.home and WINE_TEMPLATE:
            subprocess.run(["wineserver", "-k"], env=self.env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=DEFAULT_TIMEOUT)
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None

    def env(self, extra=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_RUNTIME_DIR": self.home,
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        if WINE_TEMPLATE:
            # Wine's own files in the home folder stay off: its graphics drivers' shader cache
            # and the menu entries and file types it tells the Linux desktop about.
            env.update({"WINEPREFIX": os.path.join(self.home, "wine"), "WINEDEBUG": "-all",
                        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
                        "QT_QPA_PLATFORM": "windows",
                        "MESA_SHADER_CACHE_DISABLE": "true"})
        env.update(self.extra_env)
        env.update(extra or {})
        return env

    def _log(self, name):
        # The servers' own chatter (displays already taken by others, the end of the
        # connection) goes to a file in the session's folder, which goes with it.
        return open(os.path.join(self.home, name + ".log"), "wb")

    def _spawn(self, argv, env, cwd=None, pass_fds=(), stdin=subprocess.DEVNULL,
               stdout=subprocess.DEVNULL, stderr=None):
        process = subprocess.Popen(argv, env=env, cwd=cwd, pass_fds=pass_fds, stdin=stdin,
                                   stdout=stdout, stderr=stderr, preexec_fn=_die_with_parent)
        if stderr is not None:
            stderr.close()
        self.processes.append(process)
        return process

    def launch(self, argv, env=None, cwd=None, log=None):
        """Starts a program in the session, by default in the session's work folder; with `log`,
        its standard error goes to that log of the session (see log_text)."""
        argv = [os.path.abspath(argv[0]) if os.sep in argv[0] else argv[0]] + list(argv[1:])
        if argv[0].endswith(".exe"):
            argv = ["wine"] + argv
        return self._spawn(argv, env=self.env(env), cwd=cwd or self.workdir,
                           stderr=self._log(log) if log else None)

    def launch_talking(self, argv, log):
        """Starts a helper of the test in the session that reads its orders from its standard
        input and answers on its standard output (text, line by line)."""
        process = self._spawn(argv, env=self.env(), stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=self._log(log))
        return process

    def log_text(self, name, last=2000):
        """The end of one of the session's logs, for a failure's message."""
        try:
            with open(os.path.join(self.home, name + ".log"), "rb") as f:
                return f.read()[-last:].decode(errors="replace")
        except OSError as e:
            return "(no log: %s)" % e

    def window_names(self):
        """The names of every window on the display, for a failure's message."""
        result = subprocess.run(["xdotool", "search", "--name", "."], env=self.env(),
                                capture_output=True, text=True, timeout=DEFAULT_TIMEOUT)
        names = []
        for w in result.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", w], env=self.env(),
                                  capture_output=True, text=True, timeout=DEFAULT_TIMEOUT)
            names.append(name.stdout.strip())
        return names

    # --- X queries ------------------------------------------------------------------------

    def run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env(), capture_output=True, text=True,
                                timeout=DEFAULT_TIMEOUT)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(argv), result.stderr.strip()))
        return result.stdout

    def _window_manager_running(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def find_windows(self, name):
        """Visible windows whose title is exactly `name`."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                 "^%s$" % name], env=self.env(), capture_output=True,
                                text=True, timeout=DEFAULT_TIMEOUT)
        return [int(w) for w in result.stdout.split()]

    def wait_window(self, name, timeout=DEFAULT_TIMEOUT):
        windows = wait_until(lambda: self.find_windows(name), "a window named %r" % name,
                             timeout)
        return windows[0]

    def wait_gone(self, name, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: not self.find_windows(name), "the window %r to close" % name, timeout)

    def geometry(self, window, fresh=False):
        """(left, top, width, height) of the window's client area on the screen. Windows do not
        move by themselves, so the answer is remembered unless `fresh` asks again."""
        if not fresh and window in self._geometry:
            return self._geometry[window]
        out = self.run(["xwininfo", "-id", str(window)])
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        self._geometry[window] = (int(values["Absolute upper-left X"]),
                                  int(values["Absolute upper-left Y"]), int(values["Width"]),
                                  int(values["Height"]))
        return self._geometry[window]

    def root_property(self, name):
        return self.run(["xprop", "-root", name], check=False)

    def window_property(self, window, name):
        return self.run(["xprop", "-id", str(window), name], check=False)

    def transient_for(self, window):
        out = self.window_property(window, "WM_TRANSIENT_FOR")
        if "window id" not in out:
            return None
        return int(out.split("#")[-1].strip(), 16)

    def stacking(self):
        """Managed windows from bottom to top."""
        out = self.root_property("_NET_CLIENT_LIST_STACKING")
        if "#" not in out:
            return []
        return [int(w.strip(), 16) for w in out.split("#", 1)[1].split(",") if w.strip()]

    def active_window(self):
        out = self.root_property("_NET_ACTIVE_WINDOW")
        if "#" not in out:
            return None
        return int(out.split("#", 1)[1].split(",")[0].strip(), 16)

    def tips(self):
        """The tip windows showing now."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", ""], check=False)
        return [int(w) for w in out.split()
                if "_NET_WM_WINDOW_TYPE_TOOLTIP" in self.window_property(int(w),
                                                                          "_NET_WM_WINDOW_TYPE")]

    def is_above(self, upper, lower):
        order = self.stacking()
        return upper in order and lower in order and order.index(upper) > order.index(lower)

    # --- the user's hands -----------------------------------------------------------------

    def xdotool(self, *args):
        self.run(["xdotool"] + [str(a) for a in args])

    def move(self, window, x, y):
        """Moves the mouse to (x, y) of the window's client area."""
        left, top, _, _ = self.geometry(window)
        target = (left + x, top + y)
        # xdotool's own --sync waits forever when the mouse is already there.
        self.xdotool("mousemove", *target)
        wait_until(lambda: self.mouse_location() == target, "the mouse at %s" % (target,))

    def mouse_location(self):
        out = self.run(["xdotool", "getmouselocation", "--shell"])
        values = dict(line.split("=", 1) for line in out.split())
        return (int(values["X"]), int(values["Y"]))

    def click(self, window, x, y, button=1):
        self.move(window, x, y)
        self.xdotool("click", button)

    def press(self, button=1):
        self.xdotool("mousedown", button)

    def release(self, button=1):
        self.xdotool("mouseup", button)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    # --- the screen -----------------------------------------------------------------------

    def screenshot(self):
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")

    def pixel(self, window, x, y, shot=None):
        """The colour at (x, y) of the window's client area as an (r, g, b) tuple."""
        left, top, _, _ = self.geometry(window)
        return (shot or self.screenshot()).getpixel((left + x, top + y))

    def wait_pixel(self, window, x, y, accept, what, timeout=DEFAULT_TIMEOUT):
        """Polls the screen until the pixel satisfies `accept`; answers it."""
        def check():
            colour = self.pixel(window, x, y)
            return colour if accept(colour) else None
        return wait_until(check, what, timeout)


def is_dark(colour, limit=96):
    return max(colour) < limit


def is_light(colour, limit=200):
    return min(colour) > limit
