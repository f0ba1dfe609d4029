"""Writes the installer's file lists for a deployed folder.

install-files.nsh puts every file of the folder under $INSTDIR;
uninstall-files.nsh deletes exactly those files and then the folders they
made, deepest first, each only when empty, so nothing else a player keeps
in the folder is removed.

    python3 file_lists.py <deployed folder> <output folder>
"""

import sys
from pathlib import Path, PureWindowsPath


def windows_path(relative):
    return str(PureWindowsPath(*relative.parts))


def main():
    app, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    files = sorted(p.relative_to(app) for p in app.rglob("*") if p.is_file())
    folders = sorted({parent for f in files for parent in f.parents if parent != Path(".")},
                     key=lambda p: (-len(p.parts), str(p)))
    install, uninstall = [], []
    current = None
    for relative in files:
        folder = relative.parent
        if folder != current:
            target = "$INSTDIR" if folder == Path(".") else f"$INSTDIR\\{windows_path(folder)}"
            install.append(f'SetOutPath "{target}"')
            current = folder
        source = (app / relative).resolve()
        install.append(f'File "{source}"')
        uninstall.append(f'Delete "$INSTDIR\\{windows_path(relative)}"')
    install.append('SetOutPath "$INSTDIR"')
    uninstall += [f'RMDir "$INSTDIR\\{windows_path(folder)}"' for folder in folders]
    (out / "install-files.nsh").write_text("\n".join(install) + "\n", encoding="utf-8")
    (out / "uninstall-files.nsh").write_text("\n".join(uninstall) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
