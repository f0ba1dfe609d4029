"""Runs the installed Quillmere as a player on a Linux desktop meets it.

The program is installed into a folder tree (a DESTDIR of `cmake --install`,
or a .deb unpacked with dpkg-deb -x), which the player cannot write, and
started as an unprivileged user (nobody) with a home of its own. The window
must show; "Refresh" must show the news with the web views module of the
installed tree; after the window is closed, option.ini must be in the user's
$XDG_CONFIG_HOME/quillmere, and nothing may have been written into the
installed tree.

With --as-root, the program is then started twice more by root, who can write
into the tree, with an option.ini of a portable habit beside the program: the
first start takes it over into root's own settings folder, the second reads
that folder and not the file beside the program, and neither writes into the
tree.
"""

import argparse
import os
import pwd
import sys
import time
from pathlib import Path

import program_session as ps
from program_session import wait_until


def snapshot(root):
    """Every entry of the tree with its size and modification time."""
    entries = {}
    for path in sorted(Path(root).rglob("*")):
        info = path.lstat()
        entries[str(path.relative_to(root))] = (info.st_size, info.st_mtime_ns)
    return entries


def mapped_files(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}


def read_settings(path):
    text = path.read_bytes().decode("gbk")
    return dict(line.split("=", 1) for line in text.split("\r\n") if "=" in line)


def run_until_closed(session, executable, **start):
    session.start_program(executable, **start)
    session.settled(ps.CONTENT, timeout=40)
    session.close_window(session.main_window)
    wait_until(lambda: session.program.poll() is not None, "the program to end")
    assert session.program.returncode == 0, f"the program ended with {session.program.returncode}"


def run_as_root(session, executable, root):
    """The installed program started by root: settings in root's own folder,
    an option.ini beside the program taken over once, the tree untouched."""
    for folder in (session.work / "home", session.work / "runtime"):
        for path in [folder, *folder.rglob("*")]:
            os.chown(path, 0, 0, follow_symlinks=False)
    config = session.work / "root-config"
    settings = config / "quillmere" / "option.ini"
    beside = executable.parent / "option.ini"
    beside.write_bytes(b"[player]\r\nNote=kept\r\n")
    before = snapshot(root)
    try:
        run_until_closed(session, executable, changes={"XDG_CONFIG_HOME": str(config)})
        assert settings.is_file(), f"root's start wrote no settings at {settings}"
        values = read_settings(settings)
        assert values.get("Note") == "kept", f"the option.ini beside the program was not taken over: {values}"
        assert values.get("Server") == "127.0.0.1", values
        assert snapshot(root) == before, "root's start wrote into the installed tree"
        print(f"root's first start took the option.ini beside the program over into {settings.parent}")

        beside.write_bytes(b"[player]\r\nNote=changed\r\n")
        before = snapshot(root)
        run_until_closed(session, executable, changes={"XDG_CONFIG_HOME": str(config)})
        assert read_settings(settings).get("Note") == "kept", "the file beside was taken over again"
        assert snapshot(root) == before, "root's start wrote into the installed tree"
        print("root's second start reads its own folder and leaves the tree alone")
    finally:
        beside.unlink()


def run(args, session, user):
    root = args.root.resolve()
    # cmake --install puts it in bin, the Debian package in games.
    executables = [root / "usr" / folder / "quillmere" for folder in ("bin", "games")]
    executable = next((path for path in executables if path.is_file()), executables[0])
    modules = list(root.glob("usr/lib/**/quillmere/quillmere_webviews.so"))
    assert executable.is_file(), f"no installed program at {executable}"
    assert len(modules) == 1, f"the installed web views module: {modules}"
    before = snapshot(root)

    session.start_program(executable, user=user)
    print("the window shows")
    wait_until(lambda: session.requests_of("/bulletin.html") >= 5, "the start-up to read the page")

    fetched = session.requests_of("/bulletin.html")
    session.settled(ps.CONTENT, timeout=40)
    session.click("Command28")
    wait_until(lambda: session.requests_of("/bulletin.html") > fetched, "Refresh to read the page")
    # The view alone (Frame10's web view at 0,120): heading, line, list.
    news = session.settled(ps.in_panel(0, 120, 10575, 5895), timeout=40)
    assert len(news.bands()) >= 3, f"the news view shows no news: {news.bands()}"
    assert str(modules[0]) in mapped_files(session.program.pid), \
        "the news view does not come from the installed module"
    print("Refresh shows the news with the installed module")

    session.close_window(session.main_window)
    wait_until(lambda: session.program.poll() is not None, "the program to end")
    assert session.program.returncode == 0, f"the program ended with {session.program.returncode}"

    settings = session.work / "home" / ".config" / "quillmere" / "option.ini"
    assert settings.is_file(), f"no settings at {settings}"
    assert settings.stat().st_uid == user.pw_uid
    values = read_settings(settings)
    assert values.get("Server") == "127.0.0.1", values
    after = snapshot(root)
    assert after == before, f"the installed tree changed: {set(after) ^ set(before)}"
    print(f"option.ini is in {settings.parent}, the installed tree is untouched")

    if args.as_root:
        run_as_root(session, executable, root)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, required=True,
                        help="the installed tree, holding usr/bin/quillmere or usr/games/quillmere")
    parser.add_argument("--demo-server", type=Path, required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--user", default="nobody")
    parser.add_argument("--as-root", action="store_true",
                        help="then start it as root, who can write into the tree")
    parser.add_argument("--failure-screenshot", type=Path,
                        default=Path("installed_failure.png"))
    args = parser.parse_args()
    user = pwd.getpwnam(args.user)

    if ps.enter_private_network(sys.argv):
        print("network: a private namespace with loopback only")
    with ps.temporary_work_folder(prefix="quillmere-installed-") as work:
        os.chmod(work, 0o755)  # the player reaches their home inside it
        session = ps.Session(work, args.port)
        started = time.monotonic()
        with session.running(args.demo_server, args.failure_screenshot):
            run(args, session, user)
        print(f"done in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
