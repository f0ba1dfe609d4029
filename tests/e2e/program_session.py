"""Runs the built Quillmere program as a user meets it and drives its window.

The program starts exactly as it does for a user: its executable and its web
views module copied into a program folder of its own (option.ini and FAQ.txt
live beside it), a display
(here an Xvfb server), the bulletin page on its configured loopback address
(here the demo server) and nothing else. A test or a script then works the
window from outside, as a person would: xdotool moves the pointer, clicks and
types; the layout, fixed in twips, tells where each control is; ImageMagick's
import reads the screen back; and a window is closed the way a window manager
closes it, with a WM_DELETE_WINDOW message.

Only the desktop around the program is arranged: a private network namespace
(when the system allows one), so that the demo server's fixed port is free and
no traffic can leave loopback, and an "xdg-open" ahead in PATH that records
what the program hands to the desktop (web addresses, folder windows) instead
of opening it.

Python standard library only; needs Xvfb, xdotool, ImageMagick's import and
libX11, which scripts/install-deps.sh installs.
"""

import contextlib
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SCREEN = (1280, 800)
TWIPS_PER_PIXEL = 15
# The main window's client area: 12945x8145 twips.
MAIN_WINDOW_SIZE = (12945 // TWIPS_PER_PIXEL, 8145 // TWIPS_PER_PIXEL)
# The built-in browser window's client area: 12840x7680 twips.
BROWSER_WINDOW_SIZE = (12840 // TWIPS_PER_PIXEL, 7680 // TWIPS_PER_PIXEL)
PANEL_ORIGIN = (2400, 360)
# The caption of the program's message boxes.
MESSAGE_CAPTION = "Quillmere"
NAMESPACE_MARK = "QUILLMERE_PRIVATE_NETWORK"
# The module that holds the program's web views (quillmere_webviews.so).
WEB_VIEWS_MODULE = "quillmere_webviews.*"


class Box:
    """A rectangle of the main window's client area, in twips."""

    def __init__(self, left, top, width, height):
        self.left, self.top, self.width, self.height = left, top, width, height

    def pixels(self):
        return tuple(v // TWIPS_PER_PIXEL for v in (self.left, self.top, self.width, self.height))

    def point(self, dx=None, dy=None):
        """A point inside, in twips from the box's corner; the centre by default."""
        x = self.left + (self.width // 2 if dx is None else dx)
        y = self.top + (self.height // 2 if dy is None else dy)
        return x // TWIPS_PER_PIXEL, y // TWIPS_PER_PIXEL

    def inset(self, pixels):
        d = pixels * TWIPS_PER_PIXEL
        return Box(self.left + d, self.top + d, self.width - 2 * d, self.height - 2 * d)


def in_panel(left, top, width, height):
    return Box(PANEL_ORIGIN[0] + left, PANEL_ORIGIN[1] + top, width, height)


def menu_button(index):
    # Menu column at 0,360; its viewport at 0,1320; a button every 480.
    return Box(0, 360 + 1320 + 480 * index, 2415, 495)


# Where the controls are, by their object names, as the panels place them.
MENU = {name: menu_button(i) for i, name in enumerate(
    ["Command27", "Command1", "Command2", "Command38", "Command4", "Command20", "Command3",
     "Command33", "Command35", "Command29", "Command34"])}
CONTENT = in_panel(0, 0, 10575, 6495)
CATALOGUE_COLUMN = 6480  # the details column inside the catalogue panel
MOD_FIELD_TOPS = {"Text11": 300, "Text12": 960, "Combo2": 1410, "Text13": 1860,
                  "Text14": 2310, "Text15": 2760, "Text16": 3210, "Text17": 3660,
                  "Text18": 4110}
BACKUP_GROUP = (120, 60)  # Frame19 inside the backup panel
RESTORE_GROUP = (4815, 60)  # Frame20
CONTROLS = {
    # Catalogue (Frame2)
    "List1": in_panel(0, 480, 4335, 6000),
    "List2": in_panel(4320, 480, 2175, 6000),
    "Details": in_panel(CATALOGUE_COLUMN, 0, 4095, 5295),
    "Command10": in_panel(CATALOGUE_COLUMN + 1440, 5400, 1215, 375),
    "Command11": in_panel(CATALOGUE_COLUMN + 2760, 5400, 1215, 375),
    "Check3": in_panel(CATALOGUE_COLUMN + 120, 6240, 3975, 255),
    # MOD manager (Frame7)
    "List4": in_panel(1200, 720, 3375, 4380),
    "List5": in_panel(5880, 720, 3375, 4380),
    "Command17": in_panel(4800, 2040, 855, 375),
    "Command18": in_panel(4800, 2640, 855, 375),
    # Backups (Frame11)
    "Check15": in_panel(BACKUP_GROUP[0] + 360, BACKUP_GROUP[1] + 1680, 2400, 300),
    "Text9": in_panel(BACKUP_GROUP[0] + 360, BACKUP_GROUP[1] + 4740, 4095, 330),
    "Command30": in_panel(BACKUP_GROUP[0] + 360, BACKUP_GROUP[1] + 5250, 1455, 450),
    "List6": in_panel(RESTORE_GROUP[0] + 240, RESTORE_GROUP[1] + 360, 5160, 3870),
    "Command31": in_panel(RESTORE_GROUP[0] + 240, RESTORE_GROUP[1] + 5010, 1455, 450),
    # MOD maker (Frame23)
    **{name: in_panel(1860, top, 3360, 330) for name, top in MOD_FIELD_TOPS.items()},
    "Check24": in_panel(7800, 4680, 2640, 300),
    "Command39": in_panel(7800, 5100, 1800, 615),
    # Asset tools (Frame9): the unpack frame Frame12 at 120,240
    "Command21": in_panel(120 + 9120, 240 + 400, 975, 300),
    "Command22": in_panel(120 + 9120, 240 + 880, 975, 300),
    "Command25": in_panel(120 + 6960, 240 + 1800, 1455, 495),
    # News (Frame10)
    "Command28": in_panel(7080, 6120, 975, 255),
    # Servers (Frame8)
    "Command15": in_panel(8520, 900, 1215, 375),
    # Bottom bar (Frame3 at 0,6720) and footer (Frame5 at 0,7560)
    "Command8": Box(7680, 6720 + 240, 615, 255),
    "Check1": Box(3480, 6720 + 600, 2415, 180),
    "Command5": Box(11520, 6720 + 300, 1335, 495),
    "Label31": Box(4680, 7560 + 240, 1200, 180),
    # Announcement line (Label2 in the top strip at 0,-120)
    "Label2": Box(480, 120, 12400, 240),
}


def _end_with_parent():
    """Run in each child before it starts: it is ended when this script ends,
    also when the script is killed, so no display or server outlives it."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def wait_until(condition, what, timeout=20.0, interval=0.05):
    """The condition's first true value; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def enter_private_network(argv):
    """Runs this script again inside a private network namespace with loopback
    up, when the system allows it (root, or unprivileged user namespaces), and
    never returns then. Returns False when it stays on the host's network."""
    if os.environ.get(NAMESPACE_MARK) == "1":
        return True
    ip = shutil.which("ip", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
    unshare = shutil.which("unshare")
    if not ip or not unshare:
        return False
    for options in (["--net"], ["--net", "--map-root-user"]):
        probe = subprocess.run([unshare, *options, ip, "link", "set", "lo", "up"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            sys.stdout.flush()
            os.environ[NAMESPACE_MARK] = "1"
            os.execv(unshare, [unshare, *options, "sh", "-c", f'"{ip}" link set lo up && exec "$@"',
                               "sh", sys.executable, *argv])
    return False


def port_is_free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        try:
            probe.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


class Image:
    """Raw RGB pixels read back from the screen."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def difference(self, other):
        """The share of colour bytes that differ, 0 to 1."""
        if (self.width, self.height) != (other.width, other.height):
            return 1.0
        a = int.from_bytes(self.pixels, "big")
        b = int.from_bytes(other.pixels, "big")
        size = len(self.pixels)
        return (size - (a ^ b).to_bytes(size, "big").count(0)) / size

    def ink_rows(self, margin=4):
        """Rows holding anything darker than the background (text, a selected
        entry's highlight), leaving out the left and right margins."""
        rows = []
        stride = self.width * 3
        for y in range(self.height):
            line = self.pixels[y * stride + margin * 3:(y + 1) * stride - margin * 3]
            rows.append(min(line) < 150)
        return rows

    def bands(self, margin=4, gap=2):
        """Runs of ink rows, joined across gaps of up to `gap` blank rows: the
        entries of a list, as (first row, last row)."""
        bands = []
        for y, ink in enumerate(self.ink_rows(margin)):
            if not ink:
                continue
            if bands and y - bands[-1][1] <= gap + 1:
                bands[-1][1] = y
            else:
                bands.append([y, y])
        return [tuple(b) for b in bands]


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# Xlib ends the process on an X error by default; a window that went away
# between finding it and closing it is no reason for that.
_ignore_x_errors = _X_ERROR_HANDLER(lambda display, error: 0)


def send_delete_window(display, window):
    """Asks a window to close, as a window manager's close button does."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XSetErrorHandler(_ignore_x_errors)
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


class Session:
    """One run of the program: its display, the demo server, its folders."""

    def __init__(self, work, port):
        self.work = Path(work)
        self.port = port
        self.display = None
        self.processes = []
        self.requests = []
        self._requests_lock = threading.Lock()
        self.program = None
        self.main_window = None
        self.origin = (0, 0)
        self.desktop_log = self.work / "desktop-handoffs.log"
        self.program_log = self.work / "program.log"
        self.server_log = self.work / "server.log"

    # --- Starting and stopping -------------------------------------------

    def start_display(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_end_with_parent)
        os.close(write_end)
        self.processes.append(xvfb)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.display = f":{number}"

    def start_server(self, server_executable):
        if not port_is_free(self.port):
            raise AssertionError(
                f"port {self.port} on 127.0.0.1 is taken, and the program reads its bulletin "
                "page there; stop whatever listens on it (the demo of scripts/run.sh?)")
        server = subprocess.Popen(
            [str(server_executable), "--port", str(self.port), "--log-requests"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            preexec_fn=_end_with_parent)
        self.processes.append(server)
        first = server.stdout.readline()
        if not first.startswith("serving "):
            raise AssertionError(f"the demo server did not start: {first}")
        threading.Thread(target=self._read_requests, args=(server.stdout,), daemon=True).start()

    def _read_requests(self, stream):
        with open(self.server_log, "w") as log:
            for line in stream:
                log.write(line)
                log.flush()
                if line.startswith("GET "):
                    with self._requests_lock:
                        self.requests.append(line[4:].strip())

    def requests_of(self, path):
        with self._requests_lock:
            return sum(1 for p in self.requests if p == path)

    def desktop_environment(self):
        """The environment the program meets: this display, a home of its
        own, and an xdg-open that records instead of opening."""
        home = self.work / "home"
        runtime = self.work / "runtime"
        bin_folder = self.work / "bin"
        for folder in (home, runtime, bin_folder):
            folder.mkdir(exist_ok=True)
        runtime.chmod(0o700)
        opener = bin_folder / "xdg-open"
        opener.write_text(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.desktop_log}"\n')
        opener.chmod(0o755)
        self.desktop_log.touch()
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND_"))}
        environment.update({
            "DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb", "HOME": str(home),
            "XDG_RUNTIME_DIR": str(runtime), "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_DATA_HOME": str(home / ".local/share"), "XDG_CACHE_HOME": str(home / ".cache"),
            "PATH": f"{bin_folder}:{os.environ.get('PATH', '/usr/bin:/bin')}",
            # Chromium inside Qt WebEngine does not start its sandbox as root.
            "QTWEBENGINE_DISABLE_SANDBOX": "1",
        })
        return environment

    def start_program(self, executable, user=None, launcher=(), changes=None):
        """Starts the program; with user (a pwd entry), as that user, who then
        owns the home and runtime folders of the session. launcher goes before
        the executable (wine), changes over the environment (None removes)."""
        environment = self.desktop_environment()
        for key, value in (changes or {}).items():
            if value is None:
                environment.pop(key, None)
            else:
                environment[key] = value
        as_user = {}
        if user:
            for folder in (self.work / "home", self.work / "runtime"):
                for path in [folder, *folder.rglob("*")]:
                    os.chown(path, user.pw_uid, user.pw_gid, follow_symlinks=False)
            as_user = {"user": user.pw_uid, "group": user.pw_gid, "extra_groups": []}
            environment.update({"USER": user.pw_name, "LOGNAME": user.pw_name})
        with open(self.program_log, "w") as log:
            self.program = subprocess.Popen([*map(str, launcher), str(executable)],
                                            env=environment,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            cwd=str(self.work), preexec_fn=_end_with_parent,
                                            **as_user)
        self.processes.append(self.program)
        self.main_window = wait_until(self._find_main_window, "the main window to show", 60)
        x, y, _, _ = self.geometry(self.main_window)
        self.origin = (x, y)

    def _find_main_window(self):
        if self.program.poll() is not None:
            raise AssertionError(f"the program ended at start with {self.program.returncode}")
        windows = self.windows_sized(MAIN_WINDOW_SIZE)
        return windows[0] if windows else None

    @contextlib.contextmanager
    def running(self, demo_server, failure_screenshot):
        """The display and the demo bulletin server up for the body; a failure
        leaves the screen and the logs' ends to read; everything stops after."""
        try:
            self.start_display()
            self.start_server(demo_server)
            yield self
        except BaseException:
            self.report_failure(failure_screenshot)
            raise
        finally:
            self.stop()

    def report_failure(self, screenshot):
        """What a failed run leaves to read: the screen and the logs' ends."""
        if self.display:
            self.screenshot(screenshot.resolve())
            print(f"screen at the failure: {screenshot.resolve()}")
        for log in (self.program_log, self.server_log, self.desktop_log):
            if log.exists():
                print(f"--- {log.name} (last lines)")
                print("\n".join(log.read_text(errors="replace").splitlines()[-25:]))

    def stop_program(self):
        """Ends the program alone; the display and the server stay."""
        if self.program and self.program.poll() is None:
            self.program.terminate()
            try:
                self.program.wait(5)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    # --- Windows -----------------------------------------------------------

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                                env={**os.environ, "DISPLAY": self.display})
        return result.stdout

    def windows(self, pid=None):
        """The visible windows of a process (the program by default)."""
        pid = pid or self.program.pid
        return [int(w) for w in self.xdotool("search", "--onlyvisible", "--pid", pid).split()]

    def windows_named(self, name):
        return [int(w) for w in self.xdotool("search", "--onlyvisible", "--name", name).split()]

    def geometry(self, window):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", window).split())
        return tuple(int(values.get(k, 0)) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def caption(self, window=None):
        return self.xdotool("getwindowname", window or self.main_window).strip()

    def window_pid(self, window):
        return int(self.xdotool("getwindowpid", window).strip() or 0)

    def windows_sized(self, size):
        """The program's visible windows of a client size, in pixels."""
        return [w for w in self.windows() if self.geometry(w)[2:] == size]

    def message_boxes(self):
        return [w for w in self.windows()
                if w != self.main_window and self.caption(w) == MESSAGE_CAPTION]

    def close_window(self, window):
        send_delete_window(self.display, window)

    def answer_dialog(self, title, text, timeout=20):
        """Types text into the dialog of that title (a file or folder picker
        takes a typed path) and presses Enter."""
        dialog = wait_until(lambda: self.windows_named(f"^{title}$"), f"the dialog {title}",
                            timeout)[0]
        self.xdotool("windowfocus", "--sync", dialog)
        self.xdotool("type", "--delay", "4", text)
        self.xdotool("key", "Return")
        self.wait_alone(f"the dialog {title} to close")

    def wait_alone(self, what):
        """Until the main window is the program's only window: a popup of a
        closed dialog (a path completer) would swallow the next click."""
        wait_until(lambda: self.windows() == [self.main_window], what)

    def dismiss_message(self, what, timeout=20):
        """Waits for a message box of the program and presses Enter on it."""
        box = wait_until(self.message_boxes, f"the message box {what}", timeout)[0]
        self.xdotool("windowfocus", "--sync", box)
        self.xdotool("key", "Return")
        self.wait_alone(f"the message box {what} to close")

    # --- Input -------------------------------------------------------------

    def click_at(self, x, y):
        self.xdotool("mousemove", "--sync", self.origin[0] + x, self.origin[1] + y, "click", "1")

    def click(self, control, dx=None, dy=None):
        box = MENU.get(control) or CONTROLS[control]
        self.click_at(*box.point(dx, dy))

    def click_box(self, control):
        """A check box: on its square, at the left end."""
        self.click(control, dx=7 * TWIPS_PER_PIXEL)

    def click_entry(self, control, band):
        """An entry of a list, given as a band of its rows."""
        left, top, _, _ = CONTROLS[control].inset(2).pixels()
        self.click_at(left + 30, top + (band[0] + band[1]) // 2)

    def type_into(self, control, text):
        self.click(control)
        self.xdotool("key", "ctrl+a", "BackSpace")
        self.xdotool("type", "--delay", "8", text)

    # --- Reading the screen -------------------------------------------------

    def capture(self, box):
        left, top, width, height = box.pixels() if isinstance(box, Box) else box
        raw = subprocess.run(
            ["import", "-window", "root", "-crop",
             f"{width}x{height}+{self.origin[0] + left}+{self.origin[1] + top}",
             "-depth", "8", "rgb:-"],
            capture_output=True, env={**os.environ, "DISPLAY": self.display}, check=True).stdout
        return Image(width, height, raw)

    def settled(self, box, timeout=20):
        """The box once two reads in a row agree."""
        previous = [self.capture(box)]

        def still():
            time.sleep(0.1)
            current = self.capture(box)
            same = current.pixels == previous[0].pixels
            previous[0] = current
            return current if same else None
        return wait_until(still, "the window to settle", timeout, interval=0)

    def changed(self, box, before, what, share=0.02, timeout=20):
        """The box once it differs from `before` in at least `share` of its
        pixels and has settled."""
        wait_until(lambda: self.capture(box).difference(before) >= share, what, timeout)
        after = self.settled(box, timeout)
        if after.difference(before) < share:
            raise AssertionError(f"{what}: the change did not last")
        return after

    def entries(self, control):
        """The rows of entries a list shows."""
        return self.settled(CONTROLS[control].inset(2)).bands()

    def wait_entries(self, control, count, what, timeout=20):
        def shown():
            bands = self.entries(control)
            return bands if len(bands) == count else None
        return wait_until(shown, f"{what} ({count} entries)", timeout, interval=0.1)

    def screenshot(self, path, window=None):
        subprocess.run(["import", "-window", str(window or "root"), "-strip", str(path)],
                       env={**os.environ, "DISPLAY": self.display}, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def prepare_folders(work, program, stand_in, unpacker, packer, make_demo_game,
                    game_name="game", today_game_name=None):
    """A program folder with the program and its tools, and a demo game folder
    of the 2014 layout; with today_game_name, one of today's layout too, at
    that name in the work folder."""
    program_folder = Path(work) / "program"
    game_folder = Path(work) / game_name
    program_folder.mkdir()
    today = ["--today-game-folder", str(Path(work) / today_game_name)] if today_game_name else []
    subprocess.run([sys.executable, str(make_demo_game), "--game-folder", str(game_folder),
                    *today, "--program-folder", str(program_folder), "--stand-in", str(stand_in),
                    "--unpacker", str(unpacker), "--packer", str(packer)],
                   check=True, stdout=subprocess.DEVNULL)
    executable = program_folder / Path(program).name
    shutil.copy2(program, executable)
    # The web views module lies beside the program, in the build as for users.
    modules = list(Path(program).parent.glob(WEB_VIEWS_MODULE))
    if not modules:
        raise AssertionError(f"no web views module ({WEB_VIEWS_MODULE}) beside {program}")
    shutil.copy2(modules[0], program_folder / modules[0].name)
    return program_folder, game_folder, executable


def write_settings(program_folder, settings):
    """option.ini as the program keeps it: section "option", CR LF, code page 936."""
    lines = ["[option]"] + [f"{key}={value}" for key, value in settings.items()]
    (Path(program_folder) / "option.ini").write_bytes(("\r\n".join(lines) + "\r\n").encode("gbk"))


def read_settings(program_folder):
    text = (Path(program_folder) / "option.ini").read_bytes().decode("gbk")
    values = {}
    for line in text.split("\r\n"):
        if "=" in line:
            key, value = line.split("=", 1)
            values[key] = value
    return values


def temporary_work_folder(prefix="quillmere-e2e-"):
    return tempfile.TemporaryDirectory(prefix=prefix)
