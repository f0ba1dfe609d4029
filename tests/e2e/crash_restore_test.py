#!/usr/bin/env python3
"""A restore in the running program killed before a step, then the next start.

The program, copied into a program folder as a player keeps it, restores a
backup entry of the demo game of the 2014 layout, with the crash shim of
tests/crashpoints preloaded: it is killed (SIGKILL) just before the Nth step
that changes a name under the game folder. Started again, it must finish what
it found before anything else, say so in a message box, and leave the saves
either as they were or as restored, with what they replaced kept, nothing
hidden left over and no unfinished record in its journal. The steps are
counted in one whole restore first; then each is tried in turn.
"""
import argparse
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import program_session as ps  # noqa: E402
from program_session import wait_until  # noqa: E402

ENTRY = "手动_2026-12-1_8_0_0_0"
MANIFEST = ".quillmere-entry.json"


def tree(folder):
    """Every file below folder by its relative path, with its bytes."""
    return {str(p.relative_to(folder)): p.read_bytes()
            for p in sorted(Path(folder).rglob("*")) if p.is_file()}


def saves(game):
    return {part: tree(game / part) for part in ("player", "universe")}


def hidden_entries(game):
    return {str(p) for folder in (game, game / "Backup") if folder.is_dir()
            for p in folder.iterdir() if p.name.startswith(".")}


class CrashRestore:
    def __init__(self, args, work):
        self.args = args
        self.work = Path(work)
        self.program_folder, self.game, self.executable = ps.prepare_folders(
            work, args.program, args.stand_in, args.unpacker, args.packer, args.make_demo_game)
        ps.write_settings(self.program_folder, {"GamePath": str(self.game), "ShowNew": "1"})
        # The entry: the same characters and worlds, each a little older.
        entry = self.game / "Backup" / ENTRY
        for part in ("player", "universe"):
            for name, content in tree(self.game / part).items():
                target = entry / part / name
                target.parent.mkdir(parents=True, exist_ok=True)
                target.write_bytes(b"older: " + content)
        self.before = saves(self.game)
        # The demo marks its folder with a hidden file of its own.
        self.hidden_before = hidden_entries(self.game)
        self.after = {part: tree(entry / part) for part in ("player", "universe")}
        self.pristine = self.work / "pristine-game"
        shutil.copytree(self.game, self.pristine, symlinks=True)
        self.settings = (self.program_folder / "option.ini").read_bytes()

    def hidden_left(self):
        return sorted(hidden_entries(self.game) - self.hidden_before)

    def reset(self):
        shutil.rmtree(self.game)
        shutil.copytree(self.pristine, self.game, symlinks=True)
        shutil.rmtree(self.program_folder / "journal", ignore_errors=True)
        (self.program_folder / "option.ini").write_bytes(self.settings)

    def restore(self, session, crash_at, count_file=None):
        """Starts the program with the shim, and clicks "还原选择档" on the
        entry the backup panel selects on opening."""
        changes = {"LD_PRELOAD": str(self.args.shim), "QUILLMERE_CRASH_UNDER": str(self.game),
                   "QUILLMERE_CRASH_AT": str(crash_at)}
        if count_file:
            changes["QUILLMERE_CRASH_COUNT"] = str(count_file)
        session.start_program(self.executable, changes=changes)
        session.click("Command20")
        session.wait_entries("List6", 1, "the backup list")
        session.click("Command31")

    def count_steps(self, session):
        count_file = self.work / "steps"
        self.restore(session, 0, count_file)
        wait_until(lambda: saves(self.game) == self.after, "the whole restore")
        wait_until(lambda: not self.hidden_left(), "the restore to clean up")
        # The panel reads the list again afterwards: the count settles.
        last = [None, 0]

        def settled():
            text = count_file.read_text().strip()
            if text.isdigit() and text == last[0]:
                last[1] += 1
            else:
                last[:] = [text, 0]
            return last[1] >= 10 and int(text)
        steps = wait_until(settled, "the count of steps to settle", interval=0.1)
        session.stop_program()
        return steps

    def check(self, point):
        where = f"killed before step {point}"
        now = saves(self.game)
        kept = [p for p in (self.game / "Backup").iterdir()
                if p.name.startswith("还原前_")]
        if now == self.before:
            assert not kept, f"{where}: saves as before, yet a kept entry {kept}"
        elif now == self.after:
            assert len(kept) == 1, f"{where}: restored, but kept entries are {kept}"
            held = {part: tree(kept[0] / part) for part in ("player", "universe")}
            assert held == self.before, f"{where}: the replaced saves are not all kept"
        else:
            raise AssertionError(f"{where}: the saves are neither the old nor the restored ones")
        assert not self.hidden_left(), f"{where}: left behind {self.hidden_left()}"
        journal = self.program_folder / "journal"
        records = list(journal.glob("*.journal")) if journal.is_dir() else []
        assert not records, f"{where}: unfinished records {records}"

    def run(self, session):
        steps = self.count_steps(session)
        assert steps > 5, f"the shim counted {steps} steps of a restore"
        for point in range(1, steps + 1):
            self.reset()
            print(f"restore killed before step {point} of {steps}", flush=True)
            self.restore(session, point)
            wait_until(lambda: session.program.poll() is not None, "the program to be killed")
            assert session.program.returncode == -9, \
                f"the program ended with {session.program.returncode}, not by the shim"
            # Killed before its record was written (opening the panel makes
            # the backup folder), the restore changed nothing and left
            # nothing to tell.
            begun = list((self.program_folder / "journal").glob("*.journal"))
            session.start_program(self.executable)
            if begun:
                session.dismiss_message("that tells what the start found and did")
            self.check(point)
            session.stop_program()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("program", "demo-server", "stand-in", "unpacker", "packer", "make-demo-game",
                 "shim"):
        parser.add_argument(f"--{name}", type=Path, required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--failure-screenshot", type=Path,
                        default=Path("crash_restore_failure.png"))
    args = parser.parse_args()
    if ps.enter_private_network(sys.argv):
        print("network: a private namespace with loopback only")
    with ps.temporary_work_folder() as work:
        test = CrashRestore(args, work)
        session = ps.Session(work, args.port)
        with session.running(args.demo_server, args.failure_screenshot):
            test.run(session)
    return 0


if __name__ == "__main__":
    sys.exit(main())
