#!/usr/bin/env python3
"""End-to-end test of the built program.

Starts the real executable in a program folder of its own, with a demo game
folder of the 2014 layout chosen in option.ini, under Xvfb and against the demo
bulletin server on the port the program was built for; opens every panel from
the menu and works the panels as a user would (new-version link, catalogue and
downloads, MOD manager, backups, MOD maker, FAQ, servers, an unpack job, game
launch); then chooses a demo game folder of today's layout with the picker and
runs a backup, an unpack job with the game's own tools and the launch on it;
closes the window, and checks what the program left on disk and handed to the
desktop. See program_session.py for how the window is driven.
"""

import argparse
import os
import re
import sys
import time
from pathlib import Path
from urllib.parse import urlsplit

sys.path.insert(0, str(Path(__file__).resolve().parent))
import program_session as ps  # noqa: E402
from program_session import wait_until  # noqa: E402

# The program's own note in each backup entry: its kind, folders and time.
MANIFEST = ".quillmere-entry.json"
# Every message of Qt's in the program's output begins with its kind.
MESSAGE_PATTERN = "%{type}: %{if-category}%{category}: %{endif}%{message}"
# The engine tells its set-up once it starts in the process (an information).
ENGINE_STARTED = "info: qt.webenginecontext:"
# A warning of Qt's, or one of the texts Qt gives when the engine is set up
# too late (whatever kind they come as).
QT_WARNING = re.compile(r"^(warning|critical|fatal): |initialized from a plugin|"
                        r"Attribute Qt::\w+ must be set before|QWebEngine\w*: ")


def section_of(page, marker):
    """The text between the first and the second occurrence of marker."""
    pieces = page.split(marker)
    return pieces[1] if len(pieces) > 1 else None


def served_page(path):
    return Path(path).read_text(encoding="utf-8").replace("\r\n", "\n").replace("\n", "\r\n")


def mod_entries(folder):
    """The entries of a MOD list as the program shows them: folders, then
    .modpak files, each by name without regard to case."""
    names = [p.name for p in folder.iterdir() if not p.name.startswith(".")]
    folders = sorted((n for n in names if (folder / n).is_dir()), key=str.casefold)
    packed = sorted((n for n in names if (folder / n).is_file() and n.endswith(".modpak")),
                    key=str.casefold)
    return folders + packed


def tree(path):
    """Every file below path with its bytes; a plain file is its own tree."""
    path = Path(path)
    if path.is_file():
        return {".": path.read_bytes()}
    return {str(p.relative_to(path)): p.read_bytes() for p in sorted(path.rglob("*"))
            if p.is_file()}


def handed_to_desktop(session):
    return session.desktop_log.read_text().splitlines()


def nice_value(pid):
    stat = Path(f"/proc/{pid}/stat").read_text()
    return int(stat[stat.rindex(")") + 2:].split()[16])


def processes_of(executable):
    """The ids of the processes running the program at that path."""
    ids = []
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                if Path(os.readlink(entry / "exe")) == executable:
                    ids.append(int(entry.name))
            except OSError:
                pass
    return ids


def working_folder(pid):
    return Path(os.readlink(f"/proc/{pid}/cwd"))


def process_ended(pid):
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except FileNotFoundError:
        return True
    return stat[stat.rindex(")") + 2] in "ZX"


class EndToEndTest:
    def __init__(self, args, session, program_folder, game_folder, today_folder):
        self.args = args
        self.session = session
        self.program_folder = program_folder
        self.game_folder = game_folder
        self.today_folder = today_folder
        self.page = served_page(args.page)
        self.panels = {}

    def step(self, text):
        print(f"[{time.monotonic() - self.started:5.1f} s] {text}", flush=True)

    def run(self, executable):
        self.started = time.monotonic()
        s = self.session
        self.step("start the program")
        s.start_program(executable, changes={"QT_MESSAGE_PATTERN": MESSAGE_PATTERN})
        self.start_up()
        self.no_warnings_of_qt("the start-up with the news")
        self.new_version_link()

        self.catalogue()
        self.mod_manager()
        self.backups()
        self.mod_maker()
        self.faq()
        self.server_panel()
        self.unpack()
        for button, what in (("Command29", "the About panel"), ("Command27", "the news panel")):
            self.open_panel(button, what)
        self.launch_game()

        self.choose_game_folder(self.today_folder)
        self.today_backup()
        self.today_unpack()
        self.today_launch()
        self.close_program()
        self.step("done")

    def open_panel(self, button, what):
        self.step(f"open {what}")
        before = self.session.settled(ps.CONTENT)
        self.session.click(button)
        self.panels[button] = self.session.changed(ps.CONTENT, before,
                                                   f"{what} to come to the front")

    def start_up(self):
        """The announcement, the version check and the news: five reads of the
        page, the caption with the version, and a line that scrolls."""
        s = self.session
        wait_until(lambda: s.requests_of("/bulletin.html") >= 5, "the start-up to read the page")
        wait_until(lambda: s.caption() == "Quillmere Ver2.3.0.1  By Harrowdeen",
                   "the caption with the version")
        self.step("the announcement scrolls")
        line = s.capture(ps.CONTROLS["Label2"])
        wait_until(lambda: s.capture(ps.CONTROLS["Label2"]).difference(line) > 0.01,
                   "the announcement line to move", 5)
        self.panels["Command27"] = s.settled(ps.CONTENT)

    def no_warnings_of_qt(self, what):
        """The program's output, every message of Qt's marked with its kind,
        holds none that warns. The engine's own information on its start
        shows that the output reaches the log and is marked."""
        log = self.session.program_log
        assert log.is_file(), f"no program log at {log}"
        wait_until(lambda: ENGINE_STARTED in log.read_text(errors="replace"),
                   "the browser engine to start and tell it")
        warnings = [line for line in log.read_text(errors="replace").splitlines()
                    if QT_WARNING.search(line)]
        assert not warnings, f"after {what}, Qt warned:\n" + "\n".join(warnings)

    def new_version_link(self):
        s = self.session
        download = section_of(self.page, "[Download]")
        self.step(f"follow the new-version link to {download}")
        fetched = s.requests_of("/bulletin.html")
        s.click("Label31")
        wait_until(lambda: download in handed_to_desktop(s), f"{download} to be opened")
        assert s.requests_of("/bulletin.html") == fetched + 2

    def catalogue(self):
        s = self.session
        mods = section_of(self.page, "[MODNAME]").replace("<br />", "").split("\r\n")
        fetched = s.requests_of("/bulletin.html")
        self.open_panel("Command1", "the catalogue")
        wait_until(lambda: s.requests_of("/bulletin.html") >= fetched + 2,
                   "the catalogue to read the page twice")
        rows = s.wait_entries("List1", len(mods), "the MOD list of the page")

        mod = "Starlit Banners"
        versions = section_of(self.page, f"[{mod}]").replace("<br />", "").split("\r\n")
        self.step(f"choose the MOD {mod} and its version {versions[-1]}")
        s.click_entry("List1", rows[mods.index(mod)])
        version_rows = s.wait_entries("List2", len(versions), f"the versions of {mod}")
        details = s.settled(ps.CONTROLS["Details"])
        s.click_entry("List2", version_rows[-1])
        s.changed(ps.CONTROLS["Details"], details, "the details of the version")
        # The version's block: its links are its eighth and ninth fields.
        untranslated, localized = self.page.split(f"[{mod} {versions[-1]}]")[8:10]

        self.step("download the original release in the built-in browser (Web=1)")
        page_path = urlsplit(untranslated).path
        s.click("Command10")
        browser = wait_until(lambda: s.windows_sized(ps.BROWSER_WINDOW_SIZE),
                             "the built-in browser window")[0]
        # No caption text: not even the program's name, which Qt puts in the
        # place of an empty title.
        assert s.caption(browser) == "", f"the browser's caption is {s.caption(browser)!r}"
        wait_until(lambda: s.requests_of(page_path) >= 1, f"the browser to load {page_path}")
        s.close_window(browser)
        wait_until(lambda: browser not in s.windows(), "the browser window to close")

        self.step("download the localized release in the default browser (Web cleared)")
        s.click_box("Check3")
        s.click("Command11")
        wait_until(lambda: localized in handed_to_desktop(s),
                   f"{localized} to be handed to the desktop")

    def mod_manager(self):
        s = self.session
        mods, disabled = self.game_folder / "mods", self.game_folder / "modsbak"
        enabled_before, disabled_before = mod_entries(mods), mod_entries(disabled)
        self.open_panel("Command2", "the MOD manager")
        s.wait_entries("List4", len(enabled_before), "the enabled MODs")

        first = enabled_before[0]
        content = tree(mods / first)
        self.step(f"disable {first}, the first enabled MOD (selected on opening)")
        s.click("Command17")
        wait_until(lambda: not (mods / first).exists() and (disabled / first).exists(),
                   f"{first} to move to modsbak")
        assert tree(disabled / first) == content, f"{first} changed on its way to modsbak"

        now_disabled = mod_entries(disabled)
        packed = next(n for n in now_disabled if n.endswith(".modpak"))
        rows = s.wait_entries("List5", len(now_disabled), "the disabled MODs")
        content = tree(disabled / packed)
        self.step(f"enable {packed}, a packed MOD")
        s.click_entry("List5", rows[now_disabled.index(packed)])
        s.click("Command18")
        wait_until(lambda: not (disabled / packed).exists() and (mods / packed).is_file(),
                   f"{packed} to move to mods")
        assert tree(mods / packed) == content, f"{packed} changed on its way to mods"
        assert set(mod_entries(mods)) == set(enabled_before) - {first} | {packed}
        assert set(mod_entries(disabled)) == set(disabled_before) - {packed} | {first}

    def backups(self):
        s = self.session
        root = self.game_folder / "Backup"
        assert not root.exists()
        self.open_panel("Command20", "the backups panel")
        wait_until(root.is_dir, "the backup root to be made")

        self.step("back up player and universe under the name e2e")
        s.click_box("Check15")
        s.type_into("Text9", "e2e")
        s.click("Command30")
        pattern = re.compile(r"e2e_\d{4}-\d{1,2}-\d{1,2}_\d{1,2}_\d{1,2}_\d{1,2}_\d{1,3}")
        entry = wait_until(lambda: [p for p in root.iterdir() if pattern.fullmatch(p.name)],
                           "the backup entry")[0]
        expected = {"player": tree(self.game_folder / "player"),
                    "universe": tree(self.game_folder / "universe")}
        wait_until(lambda: {p.name: tree(p) for p in entry.iterdir() if p.name != MANIFEST} == expected,
                   f"{entry.name} to hold copies of player and universe only")
        assert [p.name for p in root.iterdir()] == [entry.name]
        # The list shows the entry once the copy's modal progress has ended.
        s.wait_entries("List6", 1, "the backup list")

    def mod_maker(self):
        s = self.session
        self.open_panel("Command38", "the MOD maker")
        self.step("generate the MOD E2eLampPack")
        for field, text in (("Text11", "E2eLampPack"), ("Text12", "e2elamps"),
                            ("Text15", "tester"), ("Text16", "1.0"),
                            ("Text17", "Adds two lamps")):
            s.type_into(field, text)
        s.click_box("Check24")
        s.click("Command39")
        s.dismiss_message("一键生成完成！")
        folder = self.game_folder / "mods" / "E2eLampPack"
        wait_until(lambda: f"{folder.as_uri()}/" in handed_to_desktop(s),
                   "the new MOD's folder window")
        lines = ["{", '  "name" : "e2elamps",', '  "version" : "Beta v. Enraged Koala",',
                 '  "path" : ".",', '  "dependencies" : [  ],', '  "modauthor" : "tester",',
                 '  "modversion" : "1.0",', '  "moddescription" : "Adds two lamps",',
                 '  "modsupporturl" : ""', "}"]
        written = (folder / "e2elamps.modinfo").read_bytes()
        assert written == ("\r\n".join(lines) + "\r\n").encode(), written

    def faq(self):
        s = self.session
        faq_file = self.program_folder / "FAQ.txt"
        assert not faq_file.exists()
        self.open_panel("Command35", "the FAQ")
        expected = (section_of(self.page, "[FAQ]").replace("<br />", "") + "\r\n").encode("gbk")
        wait_until(lambda: faq_file.is_file() and faq_file.read_bytes() == expected,
                   "FAQ.txt to hold the FAQ of the page")

    def server_panel(self):
        self.open_panel("Command3", "the server panel")
        self.step("copy the server's address")
        self.session.click("Command15")
        self.session.dismiss_message("复制IP成功")

    def unpack(self):
        """The asset tools found beside the program, and one unpack job run
        and watched to its end."""
        s = self.session
        self.open_panel("Command4", "the asset tools panel")
        archive = self.game_folder / "mods" / "HollowMoonOutfits.modpak"
        output = Path(self.session.work) / "unpacked"
        output.mkdir()
        self.step(f"unpack {archive.name} with the tool set found beside the program")
        s.click("Command21")
        s.answer_dialog("请选择要拆包的文件", str(archive))
        s.click("Command22")
        s.answer_dialog("请选择拆出文件的位置存放文件夹：", str(output))
        s.click("Command25")
        folder = output / "unpacker"
        wait_until(lambda: f"{folder.as_uri()}/" in handed_to_desktop(s),
                   "the job to end and open its output folder")
        assert sorted(tree(folder)) == ["items/armors/hollowmoon/hollowmoon.chest",
                                        "pak.modinfo"], sorted(tree(folder))

    def launch_game(self):
        s = self.session
        self.step("tick the lower priority and launch the game (OpenGL)")
        s.click_box("Check1")
        s.click("Command5")
        game = wait_until(lambda: s.windows_named(r"^starbound_opengl\.exe - "),
                          "the game's window")[0]
        pid = s.window_pid(game)
        assert nice_value(pid) == 10, f"the game runs at nice {nice_value(pid)}"
        s.close_window(game)
        wait_until(lambda: process_ended(pid), "the game to end")

    def choose_game_folder(self, folder):
        self.step(f"choose the game folder of today's layout {folder.name}")
        self.session.click("Command8")
        self.session.answer_dialog("请选择星界边境游戏安装文件夹：", str(folder))

    def today_backup(self):
        """Player and universe come from storage, into the entry format of the
        2014 layout."""
        s = self.session
        root = self.today_folder / "Backup"
        self.open_panel("Command20", "the backups panel of today's game")
        wait_until(root.is_dir, "today's backup root to be made")
        self.step("back up player and universe (still ticked) under the name today")
        s.type_into("Text9", "today")
        s.click("Command30")
        pattern = re.compile(r"today_\d{4}-\d{1,2}-\d{1,2}_\d{1,2}_\d{1,2}_\d{1,2}_\d{1,3}")
        entry = wait_until(lambda: [p for p in root.iterdir() if pattern.fullmatch(p.name)],
                           "today's backup entry")[0]
        storage = self.today_folder / "storage"
        expected = {"player": tree(storage / "player"), "universe": tree(storage / "universe")}
        wait_until(lambda: {p.name: tree(p) for p in entry.iterdir() if p.name != MANIFEST} == expected,
                   f"{entry.name} to hold copies of storage/player and storage/universe")
        assert not (self.game_folder / "Backup" / entry.name).exists()
        s.wait_entries("List6", 1, "today's backup list")

    def today_unpack(self):
        """The game's own unpacker, offered beside the program's sets and
        chosen, runs in its folder."""
        s = self.session
        self.open_panel("Command4", "the asset tools panel of today's game")
        archive = self.today_folder / "assets" / "packed.pak"
        output = Path(self.session.work) / "unpacked-today"
        output.mkdir()
        self.step(f"unpack {archive.name} with the game's own unpacker")
        s.click("Command21")
        s.answer_dialog("请选择要拆包的文件", str(archive))
        s.click("Command22")
        s.answer_dialog("请选择拆出文件的位置存放文件夹：", str(output))
        s.click("Command25")
        tool = self.today_folder / "linux" / "asset_unpacker"
        pid = wait_until(lambda: processes_of(tool), "the game's unpacker to run", 5)[0]
        assert working_folder(pid) == tool.parent, working_folder(pid)
        folder = output / "unpacker"
        wait_until(lambda: f"{folder.as_uri()}/" in handed_to_desktop(s),
                   "the job to end and open its output folder")
        assert sorted(tree(folder)) == ["_metadata", "items/generic/crafting/copperbar.item",
                                        "species/human.species"], sorted(tree(folder))

    def today_launch(self):
        s = self.session
        self.step("launch today's game (the lower priority still ticked)")
        s.click("Command5")
        game = wait_until(lambda: s.windows_named(r"^starbound - "), "today's game's window")[0]
        pid = s.window_pid(game)
        linux = self.today_folder / "linux"
        assert Path(os.readlink(f"/proc/{pid}/exe")) == linux / "starbound"
        assert working_folder(pid) == linux, working_folder(pid)
        assert nice_value(pid) == 10, f"the game runs at nice {nice_value(pid)}"
        s.close_window(game)
        wait_until(lambda: process_ended(pid), "today's game to end")

    def close_program(self):
        """Closed right after a click that reads the page, so the read may be
        on its way: the program ends at once, as programs end (its event
        loop returns), with 0, and its files written."""
        s = self.session
        self.step("refresh the news and close the main window at once")
        s.click("Command27")
        s.click("Command28")
        closed = time.monotonic()
        s.close_window(s.main_window)
        wait_until(lambda: s.program.poll() is not None, "the program to end", 10)
        assert time.monotonic() - closed < 10
        assert s.program.returncode == 0, f"the program ended with {s.program.returncode}"
        self.no_warnings_of_qt("the close")
        faq = (section_of(self.page, "[FAQ]").replace("<br />", "") + "\r\n").encode("gbk")
        assert (self.program_folder / "FAQ.txt").read_bytes() == faq
        settings = ps.read_settings(self.program_folder)
        assert settings == {"GamePath": str(self.today_folder), "Web": "0", "Server": "127.0.0.1",
                            "ShowNew": "0", "LowerPriority": "1", "Opengl": "1"}, settings

        distinct = list(self.panels.items())
        for i, (a, image_a) in enumerate(distinct):
            for b, image_b in distinct[i + 1:]:
                assert image_a.difference(image_b) > 0.01, f"{a} and {b} show the same panel"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("program", "demo-server", "stand-in", "unpacker", "packer", "make-demo-game",
                 "page"):
        parser.add_argument(f"--{name}", type=Path, required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--failure-screenshot", type=Path,
                        default=Path("end_to_end_failure.png"))
    args = parser.parse_args()

    if ps.enter_private_network(sys.argv):
        print("network: a private namespace with loopback only")
    else:
        print(f"network: no private namespace here, so port {args.port} of this host")

    with ps.temporary_work_folder() as work:
        program_folder, game_folder, executable = ps.prepare_folders(
            work, args.program, args.stand_in, args.unpacker, args.packer, args.make_demo_game,
            today_game_name="today")
        ps.write_settings(program_folder, {"GamePath": str(game_folder), "Web": "1"})
        session = ps.Session(work, args.port)
        test = EndToEndTest(args, session, program_folder, game_folder, Path(work) / "today")
        with session.running(args.demo_server, args.failure_screenshot):
            test.run(executable)
    return 0


if __name__ == "__main__":
    sys.exit(main())
