"""The Windows installer, made with makensis and run under Wine.

A folder of stand-ins (the marking program as quillmere.exe, a plugin
folder, a readme) is turned into the installer by cpack with the package's
own settings and installer script (tests/windows/installer_project includes
windows/package.cmake); the installer runs silently, the installed program is started once,
a file of the player's is put beside it, and the uninstaller runs. Checked:
the files, the Start-menu entry and the uninstall registration after the
install (with the mark that keeps the installed program's settings in the
user's folder), and after the uninstall that exactly the installed files went, the
player's file stayed, and entry and registration are gone.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

INSTALL_FOLDER = r"C:\Program Files\Quillmere"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere"


def main():
    parser = argparse.ArgumentParser()
    for name in ("wine", "wineserver", "cmake", "cpack", "project", "stand-in"):
        parser.add_argument(f"--{name}", required=True)
    args = parser.parse_args()
    prefix = Path(os.environ["WINEPREFIX"])
    drive_c = prefix / "drive_c"

    def wine(*command, check=True, env=None):
        result = subprocess.run([args.wine, *command], capture_output=True, text=True, errors="replace",
                                env={**os.environ, **(env or {})})
        subprocess.run([args.wineserver, "-w"], check=False)  # the uninstaller runs on aside
        if check and result.returncode != 0:
            raise AssertionError(f"{command} ended with {result.returncode}: {result.stderr[-800:]}")
        return result

    def registered(value):
        result = wine("reg", "query", UNINSTALL_KEY, "/v", value, "/reg:64", check=False)
        return result.stdout if result.returncode == 0 else None

    with tempfile.TemporaryDirectory(prefix="quillmere-installer-") as work:
        work = Path(work)
        app = work / "app"
        (app / "platforms").mkdir(parents=True)
        shutil.copy(args.stand_in, app / "quillmere.exe")
        (app / "platforms" / "qwindows.dll").write_bytes(b"plugin")
        (app / "README.txt").write_text("说明", encoding="utf-8")
        build = work / "build"
        subprocess.run([args.cmake, "-S", args.project, "-B", str(build),
                        f"-DQUILLMERE_STAND_IN_FOLDER={app}"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([args.cpack, "-G", "NSIS"], cwd=build, check=True, stdout=subprocess.DEVNULL)
        installer = build / "Quillmere-2.3.0.1-win64-setup.exe"
        assert installer.is_file(), f"cpack made no {installer.name}"

        wine(str(installer), "/S")
        installed = drive_c / "Program Files" / "Quillmere"
        for name in ("quillmere.exe", "platforms/qwindows.dll", "README.txt", "installed.txt",
                     "uninstall.exe"):
            assert (installed / name).is_file(), f"{name} is not installed"
        menu = drive_c / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Quillmere"
        assert (menu / "Quillmere.lnk").is_file(), f"no Start-menu entry in {menu}"
        assert "2.3.0.1" in (registered("DisplayVersion") or ""), "no uninstall registration"
        print("installed, with its Start-menu entry and registration")

        mark = work / "started.txt"
        wine(INSTALL_FOLDER + r"\quillmere.exe", env={"QUILLMERE_STAND_IN_MARK": str(mark)})
        assert mark.is_file(), "the installed program did not start"
        print("the installed program started")

        (installed / "option.ini").write_bytes(b"[option]\r\nGamePath=D:\\Starbound\r\n")
        wine(INSTALL_FOLDER + r"\uninstall.exe", "/S")
        left = sorted(str(p.relative_to(installed)) for p in installed.rglob("*"))
        assert left == ["option.ini"], f"after the uninstall the folder holds {left}"
        assert not menu.exists(), "the Start-menu entry is left"
        assert registered("DisplayVersion") is None, "the uninstall registration is left"
        print("uninstalled: only the player's option.ini is left")
        shutil.rmtree(installed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
