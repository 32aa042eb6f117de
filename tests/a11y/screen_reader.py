#!/usr/bin/env python3
"""A screen reader's view of the real window, through the Linux accessibility bus.

Run inside an X server and a session bus of its own (screen_reader.sh sets them up). It starts the
app in English, Russian and Arabic, reads the home screen's buttons and checks them against the
app's text tables; then, in English, it presses "Add-ons" through the button's accessibility action,
opens an add-on's page, opens the unlock dialog and checks that nothing but the dialog is reachable,
closes it, and on an unlocked add-on presses Install and waits for the event that announces the
import's outcome. Exit 0 when everything held, 1 with the reason otherwise.

Usage: screen_reader.py BREVOX SOURCE_DIR
"""
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)  # the bindings' older names still work

APP, SOURCE = sys.argv[1], sys.argv[2]
# The home screen's buttons by their keys in the text tables; "Open a pack file" takes its words from
# the pack-file panel's own table and is checked as the one other button.
MENU = ["menu.addons", "menu.bonus", "menu.skins", "menu.backgrounds", "menu.gallery", "menu.rate",
        "menu.policy", "menu.share", "menu.more", "menu.mypacks", "menu.exit"]
BIDI_MARKS = dict.fromkeys(map(ord, "\u200e\u200f\u2066\u2067\u2068\u2069\u202a\u202b\u202c\u202d\u202e"))


def plain(name):
    """A name without the invisible marks that fix the direction of its runs."""
    return (name or "").translate(BIDI_MARKS)
failures = []


def texts(lang):
    """The app's text table of a language, read from its source: key -> text."""
    src = open(os.path.join(SOURCE, "src", "catalogue", f"texts_{lang}.cpp"), encoding="utf-8").read()
    out = {}
    for key, pieces in re.findall(r'\{"([\w.]+)",((?:\s*"(?:[^"\\]|\\.)*")+)\s*\}', src):
        joined = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', pieces))
        # The tables use C escapes: \" and \xNN byte runs (UTF-8).
        raw = re.sub(rb"\\x([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                     joined.encode("utf-8")).replace(b'\\"', b'"').replace(b"\\n", b"\n")
        out[key] = raw.decode("utf-8")
    return out


def check(ok, what):
    print(("  ok    " if ok else "  FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def pump(seconds):
    """Lets the bus deliver events while time passes."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.02)


def elements(app):
    """Every element under the app's window, depth first, read afresh from the app."""
    app.clear_cache()
    out = []

    def walk(a, depth):
        try:
            n = a.get_child_count()
        except GLib.Error:
            return
        for i in range(n):
            c = a.get_child_at_index(i)
            if c is None:
                continue
            try:
                out.append((c, c.get_role(), c.get_name(), depth))
            except GLib.Error:
                continue
            walk(c, depth + 1)

    walk(app, 0)
    return out


def buttons(app):
    return [(a, plain(name)) for a, role, name, _ in elements(app) if role == Atspi.Role.PUSH_BUTTON]


def wait_for(what, fn, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        r = fn()
        if r:
            return r
        pump(0.2)
    check(False, f"{what} within {timeout} s")
    return None


def button_named(app, name):
    return next((a for a, n in buttons(app) if n == name), None)


def press(acc):
    names = [acc.get_action_name(i) for i in range(acc.get_n_actions())]
    return acc.do_action(names.index("Press") if "Press" in names else 0)


def through_ads(app):
    """A full-screen test ad may come between two screens: its Close is pressed once it is ready."""
    for _ in range(2):
        ad = next((a for a, role, name, _ in elements(app) if role == Atspi.Role.DIALOG and name.startswith("Test ad")),
                  None)
        if not ad:
            return
        close = wait_for("the test ad's Close", lambda: button_named(app, "Close") or button_named(app, "Skip"), 15)
        if close:
            press(close)
        pump(0.5)


def start(lang, data):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    proc = subprocess.Popen([APP, "--scene", "2", "--data", data, "--lang", lang], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop = Atspi.get_desktop(0)

    def find():
        for i in range(desktop.get_child_count()):
            a = desktop.get_child_at_index(i)
            try:
                if a is not None and a.get_process_id() == proc.pid:
                    return a
            except GLib.Error:
                pass
        return None

    app = wait_for(f"the app ({lang}) on the accessibility bus", find, 30)
    return proc, app


def home_screen(lang):
    t = texts(lang)
    print(f"home screen, {lang}:", flush=True)
    with tempfile.TemporaryDirectory() as data:
        proc, app = start(lang, data)
        try:
            if not app:
                return
            wanted = [t[k] for k in MENU]
            if not wait_for(f"the {lang} home screen", lambda: button_named(app, wanted[0]), 30):
                print("  the tree: " + repr([n for _, n in buttons(app)]))
                return
            heard = [n for _, n in buttons(app)]
            print("  buttons heard: " + " | ".join(heard), flush=True)
            for w in wanted:
                check(w in heard, f"button {w!r}")
            others = [n for n in heard if n not in wanted]
            check(len(others) == 1 and others[0], f"one more button, the pack file's: {others}")
            if lang == "ar":
                # Names keep their logical order: the first letter read is the first letter written.
                first = wanted[0]
                check(next(n for n in heard if n == first)[0] == first[0], "Arabic name in reading order")
        finally:
            proc.kill()
            proc.wait()


def seed_unlock(data, key):
    """Marks an add-on unlocked in the preference store, as an earlier unlock left it."""
    db = sqlite3.connect(os.path.join(data, "prefs.db"))
    db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    db.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES(?, 1)", (key,))
    db.commit()
    db.close()


def unlock_and_install():
    t = texts("en")
    print("add-ons, the unlock dialog and Install, en:", flush=True)
    with tempfile.TemporaryDirectory() as data:
        seed_unlock(data, "Mod1")
        proc, app = start("en", data)
        heard = []

        def on_event(ev):
            try:
                src = ev.source
                heard.append((ev.type, src.get_role(), src.get_name(), ev))
            except GLib.Error:
                pass

        listener = Atspi.EventListener.new(on_event)
        listener.register("object:state-changed:showing")
        listener.register("object:property-change:accessible-name")
        try:
            if not app:
                return
            addons = wait_for("the Add-ons button", lambda: button_named(app, t["menu.addons"]), 30)
            if not addons:
                return
            check(press(addons), "Add-ons pressed through its accessibility action")
            pump(0.5)
            through_ads(app)
            title = wait_for("the add-ons list", lambda: next(
                (a for a, role, name, _ in elements(app) if name == t["catalogue.title"]), None), 15)
            if not title:
                return
            check(True, f"the add-ons list: {t['catalogue.title']!r}")
            entries = [(a, n) for a, n in buttons(app) if n != t["back"]]
            print("  entries heard: " + " | ".join(n for _, n in entries), flush=True)
            if not check(len(entries) >= 2, "the add-ons listed as buttons"):
                return
            # The second add-on is locked: its page offers the unlock.
            press(entries[1][0])
            pump(0.5)
            through_ads(app)
            unlock = wait_for("the add-on page's unlock button",
                              lambda: button_named(app, t["entry.download.locked"]), 15)
            if not unlock:
                return
            check(True, f"the add-on page: {t['entry.download.locked']!r}")
            check(unlock.get_description() == t["stage.locked.short"],
                  f"the locked entry's button says so: {unlock.get_description()!r}")
            press(unlock)
            dialog = wait_for("the unlock dialog", lambda: next(
                (a for a, role, name, _ in elements(app) if role == Atspi.Role.DIALOG), None), 10)
            if not dialog:
                return
            check(dialog.get_name() == t["reward.file.title"], f"the dialog is named {dialog.get_name()!r}")
            tree = elements(app)
            # The window's announcer (a notification, the last thing said) is no part of the screen.
            top = [(role, name) for _, role, name, depth in tree
                   if depth == 1 and role != Atspi.Role.NOTIFICATION]
            check(len(top) == 1 and top[0][0] == Atspi.Role.DIALOG,
                  f"the window holds the dialog alone: {[n for _, n in top]}")
            reachable = [n for _, n in buttons(app)]
            print("  buttons reachable: " + " | ".join(reachable), flush=True)
            check(t["reward.watch"] in reachable, "the dialog's Watch button")
            check(t["entry.install.locked"] not in reachable and t["entry.back"] not in reachable,
                  "nothing of the page behind the dialog")
            # Not now: back on the page, then the first add-on, unlocked earlier.
            close = next(a for a, n in buttons(app) if n != t["reward.watch"])
            press(close)
            back = wait_for("the page again", lambda: button_named(app, t["entry.back"]), 10)
            if not back:
                return
            press(back)
            pump(0.5)
            through_ads(app)
            wait_for("the add-ons list again", lambda: next(
                (a for a, role, name, _ in elements(app) if name == t["catalogue.title"]), None), 15)
            entries = [(a, n) for a, n in buttons(app) if n != t["back"]]
            press(entries[0][0])
            pump(0.5)
            through_ads(app)
            install = wait_for("the unlocked add-on's Install", lambda: button_named(app, t["entry.install"]), 15)
            if not install:
                return
            heard.clear()
            press(install)

            def outcome():
                for kind, role, name, _ in heard:
                    if role in (Atspi.Role.DIALOG, Atspi.Role.NOTIFICATION) and name.startswith("Imported"):
                        return (kind, name)
                return None

            said = wait_for("the event announcing the import's outcome", outcome, 20)
            if said:
                check(True, f"heard {said[0]} from {said[1]!r}")
                body = [n for _, _, n, _ in elements(app) if "brevoxpack.mcaddon" in n]
                check(bool(body), "the outcome names the add-on's file")
        finally:
            listener.deregister("object:state-changed:showing")
            listener.deregister("object:property-change:accessible-name")
            proc.kill()
            proc.wait()


def main():
    Atspi.get_desktop(0).get_child_count()  # starts the registry before the app looks for it
    for lang in ("en", "ru", "ar"):
        home_screen(lang)
    unlock_and_install()
    if failures:
        print(f"{len(failures)} failed: " + "; ".join(failures))
        return 1
    print("the screen reader heard every screen it was taken to")
    return 0


if __name__ == "__main__":
    sys.exit(main())
