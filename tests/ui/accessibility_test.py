#!/usr/bin/env python3
"""Looks at the window as a screen reader does, through AT-SPI.

Run inside a private session bus and an X display (accessibility_test.sh sets them up):
accessibility_test.py NYXPAD FOLDER. It checks that the password fields are password texts
(role, editable state, bullets only, insertions and caret moves announced), that every
control the keyboard reaches has a name and a role, that a save is announced by the status
bar with its text, that the screen saver's lock signal empties the password field and takes
the text off the screen, and (with NYX_EXPECT_GERMAN=1, where the catalogue was built) that
LANGUAGE=de gives a German window.
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BULLET = "\u25cf"
program, folder = sys.argv[1], sys.argv[2]
failures = []
heard = []


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what)
    if not condition:
        failures.append(what)


def pump(seconds):
    """Lets AT-SPI's events arrive for a while."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def on_event(event):
    try:
        name = event.source.get_name()
        role = event.source.get_role()
    except GLib.Error:
        return
    heard.append((event.type, name, role, event.any_data if isinstance(event.any_data, str) else None))


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


def find(root, role, name=None, wait=10):
    end = time.time() + wait
    while True:
        for node in walk(root):
            try:
                if node.get_role() == role and (name is None or node.get_name() == name):
                    return node
            except GLib.Error:
                continue
        if time.time() > end:
            return None
        pump(0.2)


def states(node):
    return node.get_state_set()


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False)


def wait_for_app(pid, seconds=20):
    """The accessible application of process pid, once it is on the bus (None if it never
    comes); one that has just ended may still be listed for a moment."""
    end = time.time() + seconds
    while time.time() < end:
        for i in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(i)
            try:
                if child is not None and child.get_process_id() == pid:
                    return child
            except GLib.Error:
                continue
        pump(0.1)
    return None


def click(node):
    """Clicks the middle of node, as a user would; the click also makes its window active."""
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
    pump(0.5)


def type_keys(text):
    xdotool("type", "--delay", "30", text)
    pump(0.5)


Atspi.init()
desktop = Atspi.get_desktop(0)
listener = Atspi.EventListener.new(on_event)
for kind in ("object:text-changed", "object:text-caret-moved",
             "object:property-change:accessible-description"):
    listener.register(kind)

app_process = subprocess.Popen([program], env=os.environ)
try:
    app = wait_for_app(app_process.pid)
    check(app is not None, "the window is on the accessibility bus")
    if app is None:
        sys.exit(1)

    field = find(app, Atspi.Role.PASSWORD_TEXT, "Password")
    check(field is not None, "the password field is a password text named Password")
    field_states = states(field)
    check(field_states.contains(Atspi.StateType.EDITABLE), "the password field is editable")
    check(field_states.contains(Atspi.StateType.FOCUSABLE), "the password field can take focus")

    # Every control the keyboard reaches has a name and a role.
    unnamed = []
    for node in walk(app):
        try:
            s = node.get_state_set()
            if s.contains(Atspi.StateType.FOCUSABLE) and s.contains(Atspi.StateType.SHOWING):
                # A filler is a container (the tab control): it needs a name, and its parts
                # their roles.
                if not node.get_name() or node.get_role() == Atspi.Role.UNKNOWN:
                    unnamed.append("%s %r" % (node.get_role_name(), node.get_name()))
        except GLib.Error:
            continue
    check(not unnamed, "every focusable control has a name and a role " + ", ".join(unnamed))

    # Typing the password: heard as bullets, with the caret, never as the characters.
    click(field)
    heard.clear()
    type_keys("tulip 42")
    check(Atspi.Text.get_character_count(field) == 8, "the field's length is exposed")
    check(text_of(field) == BULLET * 8, "the field's text is bullets only")
    inserted = [h for h in heard if h[0].startswith("object:text-changed:insert") and h[1] == "Password"]
    check(len(inserted) >= 8 and all(set(h[3] or BULLET) == {BULLET} for h in inserted),
          "each typed character is announced as a bullet (%d heard)" % len(inserted))
    check(any(h[0] == "object:text-caret-moved" and h[1] == "Password" for h in heard),
          "caret moves are announced")

    # A save asks for the password once more (a password text as well), then for a name.
    editor = find(app, Atspi.Role.TEXT, "Text editor")
    check(editor is not None, "the editor is a text named Text editor")
    click(editor)
    type_keys("a note")
    heard.clear()
    xdotool("key", "ctrl+s")
    pump(1.0)
    again = find(desktop, Atspi.Role.PASSWORD_TEXT, "Password, once more", wait=10)
    check(again is not None, "the confirmation field is a password text too")
    type_keys("tulip 42")
    xdotool("key", "Return")
    pump(1.5)
    target = os.path.join(folder, "spoken.nyx")
    xdotool("key", "ctrl+a")
    type_keys(target)
    xdotool("key", "Return")
    for _ in range(50):
        if os.path.exists(target):
            break
        pump(0.2)
    check(os.path.exists(target), "the note was saved")
    pump(1.0)
    status = find(app, Atspi.Role.STATUS_BAR, "Last message")
    check(status is not None, "the status bar's message is a status bar named Last message")
    said = "File saved as " + target
    check(text_of(status) == said, "the status bar exposes its text: " + text_of(status))
    check(status.get_description() == said, "and its description")
    check(any(h[1] == "Last message" and h[0].startswith("object:text-changed:insert") for h in heard),
          "the save is announced as a change of the status text")
    check(any(h[1] == "Last message" and h[0] == "object:property-change:accessible-description"
              for h in heard), "and of its description")

    # The screen saver locks the screen: the password goes, and the text leaves the screen.
    subprocess.run(["dbus-send", "--session", "--type=signal", "/org/freedesktop/ScreenSaver",
                    "org.freedesktop.ScreenSaver.ActiveChanged", "boolean:true"], check=False)
    pump(1.5)
    check(Atspi.Text.get_character_count(field) == 0, "a locked screen empties the password field")
    check(not states(editor).contains(Atspi.StateType.SHOWING), "and takes the text off the screen")
    check("locked" in text_of(status), "the status says so: " + text_of(status))
finally:
    app_process.terminate()
    try:
        app_process.wait(10)
    except subprocess.TimeoutExpired:
        app_process.kill()

# Under LANGUAGE=de the window speaks German (where the build made its catalogue).
catalogue = os.environ.get("NYX_EXPECT_GERMAN") == "1"
if catalogue:
    german = subprocess.Popen([program], env=dict(os.environ, LANGUAGE="de", LANG="de_DE.UTF-8"))
    try:
        app = wait_for_app(german.pid)
        field = find(app, Atspi.Role.PASSWORD_TEXT, "Passwort") if app else None
        check(field is not None, "under LANGUAGE=de the password field is named Passwort")
        check(app is not None and find(app, Atspi.Role.PAGE_TAB, "Text bearbeiten") is not None,
              "and the first tab reads Text bearbeiten")
    finally:
        german.terminate()
        german.wait(10)

sys.exit(1 if failures else 0)
