"""The Windows build of Quillmere, run under Wine on a virtual X display.

The portable zip is unpacked into a folder with a Chinese name, and the
program is started there with a demo game folder of today's Windows layout
(win64\\starbound.exe, storage\\, MODs as folders and .pak files), also under
a Chinese name, chosen in an option.ini of code page 936. The window is
worked from outside, as on Linux (tests/e2e/program_session.py): the MOD
lists, a MOD disabled, a backup, the launch (the stand-in game writes where
it was started); after the window is closed, option.ini must have been
written back in code page 936. Then the installer runs silently, the
installed program is started once and the uninstaller runs.

Screenshots of the window are written into --screenshots when it is given.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import zipfile
from pathlib import Path, PureWindowsPath

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
import program_session as ps  # noqa: E402
from program_session import wait_until  # noqa: E402

INSTALLED = ("drive_c", "Program Files", "Quillmere")


def windows_path(path):
    """A Linux path as the program under Wine sees it, on drive Z:."""
    return "Z:" + str(PureWindowsPath(Path(path).resolve()))


def tree(path):
    return {str(p.relative_to(path)): p.read_bytes() for p in sorted(Path(path).rglob("*"))
            if p.is_file()}


def mod_entries(folder):
    """The entries of a MOD list of today's layout: folders and .pak files."""
    return sorted(p.name for p in folder.iterdir()
                  if not p.name.startswith(".") and (p.is_dir() or p.suffix == ".pak"))


class WindowsProgramTest:
    def __init__(self, args, session, work):
        self.args = args
        self.session = session
        self.work = work
        self.prefix = Path(os.environ.get("WINEPREFIX", work / "wineprefix"))
        self.mark = work / "launched.txt"
        self.started = time.monotonic()

    def step(self, text):
        print(f"[{time.monotonic() - self.started:5.1f} s] {text}", flush=True)

    def wine_environment(self):
        return {
            "QT_QPA_PLATFORM": None, "WINEPREFIX": str(self.prefix), "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=", "QUILLMERE_STAND_IN_MARK": str(self.mark),
            # Code page 936 comes from a Simplified Chinese locale.
            "LC_ALL": os.environ.get("LC_ALL", "zh_CN.UTF-8"),
        }

    def wine(self, *command):
        result = subprocess.run([self.args.wine, *map(str, command)], capture_output=True,
                                text=True, errors="replace",
                                env={**os.environ, **{k: v for k, v in
                                                      self.wine_environment().items() if v}})
        subprocess.run([self.args.wineserver, "-w"], check=False,
                       env={**os.environ, "WINEPREFIX": str(self.prefix)})
        if result.returncode != 0:
            raise AssertionError(f"{command} ended with {result.returncode}: {result.stderr[-800:]}")

    def screenshot(self, name):
        if self.args.screenshots:
            self.args.screenshots.mkdir(parents=True, exist_ok=True)
            self.session.screenshot(self.args.screenshots / name, self.session.main_window)

    # --- The portable folder --------------------------------------------

    def prepare(self):
        with zipfile.ZipFile(self.args.package) as package:
            package.extractall(self.work / "便携版")
            top = {Path(name).parts[0] for name in package.namelist()}
        assert len(top) == 1, f"the zip holds more than one folder: {top}"
        self.program_folder = self.work / "便携版" / top.pop()
        executable = self.program_folder / "quillmere.exe"
        assert executable.is_file(), "no quillmere.exe in the zip"
        # The program's licence and the notices of the libraries it carries.
        for name in ("LICENSE.txt", "licenses/Qt.txt", "licenses/LGPL-3.txt",
                     "licenses/libarchive.txt", "licenses/GCC-runtime.txt",
                     "licenses/MinGW-w64-runtime.txt"):
            assert (self.program_folder / name).is_file(), f"no {name} in the zip"
        assert "GNU GENERAL PUBLIC LICENSE" in (self.program_folder / "LICENSE.txt").read_text()
        # The installer's mark would send a portable program's settings to %APPDATA%.
        assert not list(self.program_folder.rglob("installed.txt")), "the zip holds installed.txt"

        self.game = self.work / "星界边境"
        subprocess.run([sys.executable, str(self.args.make_demo_game),
                        "--game-folder", str(self.work / "old-game"),
                        "--today-game-folder", str(self.game),
                        "--stand-in", str(self.args.stand_in), "--unpacker", str(self.args.unpacker),
                        "--packer", str(self.args.packer)], check=True, stdout=subprocess.DEVNULL)
        shutil.copy2(self.args.windows_stand_in, self.game / "win64" / "starbound.exe")
        ps.write_settings(self.program_folder, {"GamePath": windows_path(self.game), "Web": "1",
                                                "ShowNew": "0"})
        return executable

    def run_portable(self, executable):
        s = self.session
        self.step("start quillmere.exe from the unpacked zip")
        s.start_program(executable, launcher=[self.args.wine], changes=self.wine_environment())
        wait_until(lambda: s.requests_of("/bulletin.html") >= 1, "the start-up to read the page", 60)
        s.settled(ps.CONTENT, timeout=40)
        self.screenshot("windows-main.png")

        mods, disabled = self.game / "mods", self.game / "modsbak"
        enabled = mod_entries(mods)
        self.open_panel("Command2", "the MOD manager")
        s.wait_entries("List4", len(enabled), "the enabled MODs", timeout=40)
        self.screenshot("windows-mods.png")
        first = enabled[0]
        content = tree(mods / first) if (mods / first).is_dir() else None
        self.step(f"disable {first}, the first enabled MOD (selected on opening)")
        s.click("Command17")
        wait_until(lambda: not (mods / first).exists() and (disabled / first).exists(),
                   f"{first} to move to modsbak")
        if content is not None:
            assert tree(disabled / first) == content, f"{first} changed on its way"
        s.wait_entries("List4", len(enabled) - 1, "the enabled MODs after")

        root = self.game / "Backup"
        self.open_panel("Command20", "the backups panel")
        wait_until(root.is_dir, "the backup root to be made")
        self.step("back up player and universe under the name wine")
        s.click_box("Check15")
        s.type_into("Text9", "wine")
        s.click("Command30")
        pattern = re.compile(r"wine_\d{4}-\d{1,2}-\d{1,2}_\d{1,2}_\d{1,2}_\d{1,2}_\d{1,3}")
        entry = wait_until(lambda: [p for p in root.iterdir() if pattern.fullmatch(p.name)],
                           "the backup entry")[0]
        storage = self.game / "storage"
        expected = {"player": tree(storage / "player"), "universe": tree(storage / "universe")}
        # Beside the saves, the program's own note of the entry (its manifest).
        wait_until(lambda: {p.name: tree(p) for p in entry.iterdir()
                            if p.name != ".quillmere-entry.json"} == expected,
                   f"{entry.name} to hold copies of storage\\player and storage\\universe")
        s.wait_entries("List6", 1, "the backup list")
        self.screenshot("windows-backup.png")

        self.step("launch the game")
        s.click("Command5")
        wait_until(lambda: self.mark.is_file() and self.mark.read_text("utf-8").count("\n") == 2,
                   "the stand-in game to start", 30)
        path, folder = self.mark.read_text("utf-8").splitlines()
        win64 = windows_path(self.game / "win64")
        assert path.casefold() == (win64 + "\\starbound.exe").casefold(), path
        assert folder.rstrip("\\").casefold() == win64.casefold(), folder

        self.step("close the window")
        s.close_window(s.main_window)
        wait_until(lambda: s.program.poll() is not None, "the program to end", 30)
        assert s.program.returncode == 0, f"the program ended with {s.program.returncode}"
        settings = ps.read_settings(self.program_folder)  # decoded as code page 936
        assert settings.get("GamePath") == windows_path(self.game), settings
        assert settings.get("Server") == "127.0.0.1", settings

    def open_panel(self, button, what):
        self.step(f"open {what}")
        before = self.session.settled(ps.CONTENT)
        self.session.click(button)
        self.session.changed(ps.CONTENT, before, f"{what} to come to the front")

    # --- The installer ----------------------------------------------------

    def run_installer(self):
        s = self.session
        installed = self.prefix.joinpath(*INSTALLED)
        shutil.rmtree(installed, ignore_errors=True)
        self.step("install silently")
        self.wine(self.args.installer, "/S")
        portable = tree(self.program_folder)
        for name in ("quillmere.exe", "Qt6Widgets.dll", "platforms/qwindows.dll", "libarchive.dll",
                     "LICENSE.txt", "licenses/Qt.txt", "uninstall.exe"):
            assert (installed / name).is_file(), f"{name} is not installed"
        assert (installed / "quillmere.exe").read_bytes() == portable["quillmere.exe"]

        assert (installed / "installed.txt").is_file(), "the installer left no mark"
        appdata = [path for path in (self.prefix / "drive_c" / "users").glob("*/AppData/Roaming")]
        assert appdata, "the prefix has no user's roaming folder"
        for folder in appdata:
            shutil.rmtree(folder / "Quillmere", ignore_errors=True)

        self.step("start the installed program once")
        s.start_program(installed / "quillmere.exe", launcher=[self.args.wine],
                        changes=self.wine_environment())
        s.settled(ps.CONTENT, timeout=40)
        s.close_window(s.main_window)
        wait_until(lambda: s.program.poll() is not None, "the installed program to end", 30)
        assert s.program.returncode == 0, f"the installed program ended with {s.program.returncode}"
        # Program Files takes files under Wine, as under an administrator: the
        # settings still go to the user's folder.
        settings = [folder / "Quillmere" / "option.ini" for folder in appdata
                    if (folder / "Quillmere" / "option.ini").is_file()]
        assert settings, "the installed program wrote no option.ini in %APPDATA%\\Quillmere"
        assert not (installed / "option.ini").exists(), "the installed program wrote beside itself"

        self.step("uninstall silently")
        self.wine(installed / "uninstall.exe", "/S")
        left = sorted(str(p.relative_to(installed)) for p in installed.rglob("*") if p.is_file())
        assert not left, f"the uninstall left {left}"
        assert settings[0].is_file(), "the uninstall removed the player's settings"
        shutil.rmtree(installed, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("package", "installer", "make-demo-game", "stand-in", "unpacker", "packer",
                 "windows-stand-in", "demo-server"):
        parser.add_argument(f"--{name}", type=Path, required=True)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--wineserver", default="wineserver")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--screenshots", type=Path)
    parser.add_argument("--failure-screenshot", type=Path,
                        default=Path("windows_program_failure.png"))
    args = parser.parse_args()

    if ps.enter_private_network(sys.argv):
        print("network: a private namespace with loopback only")
    with ps.temporary_work_folder(prefix="quillmere-wine-") as work:
        work = Path(work)
        session = ps.Session(work, args.port)
        test = WindowsProgramTest(args, session, work)
        try:
            executable = test.prepare()
            session.start_display()
            session.start_server(args.demo_server)
            test.run_portable(executable)
            test.run_installer()
        except BaseException:
            session.report_failure(args.failure_screenshot)
            raise
        finally:
            session.stop()
            subprocess.run([args.wineserver, "-k"], check=False,
                           env={**os.environ, "WINEPREFIX": str(test.prefix)})
        test.step("done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
