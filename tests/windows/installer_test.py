"""The Windows installer, made with makensis and run under Wine.

A deployed folder of stand-ins (the marking program as quillmere.exe, a
plugin folder, a readme) is turned into the installer as the package script
does; the installer runs silently, the installed program is started once,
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
    for name in ("wine", "wineserver", "makensis", "stand-in", "nsi", "file-lists"):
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
        lists = work / "lists"
        subprocess.run([sys.executable, args.file_lists, str(app), str(lists)], check=True)
        installer = work / "Quillmere-2.3.0.1-setup.exe"
        subprocess.run([args.makensis, "-V2", f"-DAPP_DIR={app}", f"-DLISTS_DIR={lists}",
                        "-DVERSION=2.3.0.1", f"-DOUT_FILE={installer}", args.nsi], check=True)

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
