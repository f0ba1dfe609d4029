"""Checks that a deployed Windows folder is whole: every DLL that one of its
executables or DLLs imports lies in the folder or is part of Windows.

    python3 check_imports.py <folder>
"""

import re
import subprocess
import sys
from pathlib import Path

OBJDUMP = "x86_64-w64-mingw32-objdump"
# Windows' own libraries (and the API sets that forward to them).
WINDOWS = {
    "advapi32", "bcrypt", "comctl32", "comdlg32", "crypt32", "d3d11", "d3d9", "dnsapi",
    "dwmapi", "dwrite", "dxgi", "gdi32", "imm32", "iphlpapi", "kernel32", "msvcrt", "mpr",
    "netapi32", "ncrypt", "ntdll", "ole32", "oleaut32", "secur32", "setupapi", "shcore",
    "shell32", "shlwapi", "user32", "userenv", "uxtheme", "version", "winmm", "wintrust",
    "ws2_32", "wtsapi32", "authz", "cfgmgr32", "winhttp",
}


def imports(path):
    output = subprocess.run([OBJDUMP, "-p", str(path)], capture_output=True, text=True,
                            check=True).stdout
    return re.findall(r"DLL Name: (\S+)", output)


def main():
    folder = Path(sys.argv[1])
    present = {p.name.lower() for p in folder.rglob("*.dll")}
    missing = []
    for binary in sorted([*folder.rglob("*.exe"), *folder.rglob("*.dll")]):
        for dll in imports(binary):
            name = dll.lower()
            if name in present or name.startswith(("api-ms-win-", "ext-ms-")):
                continue
            if name.removesuffix(".dll") not in WINDOWS:
                missing.append(f"{binary.relative_to(folder)} needs {dll}")
    if missing:
        print("check_imports.py: the folder is not whole:\n  " + "\n  ".join(missing),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
