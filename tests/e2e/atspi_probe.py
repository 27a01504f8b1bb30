#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader sees of the program, read over AT-SPI.

  atspi_probe.py tree APP                 every object of the application, one a line:
                                          depth, role, states, name, description
  atspi_probe.py check APP WINDOW [WAIT]  fails unless the window named WINDOW is there (waiting up
                                          to WAIT seconds) and each focusable control in it has a
                                          name, and each spin box a description with its unit
                                          or the time it sets
  atspi_probe.py listen APP               prints the application's name, value and text changes and
                                          window announcements as they come, one a line, flushed;
                                          "ready" once it listens
"""
import sys
import time

import pyatspi
from gi.repository import GLib

FIELDS = "\t"


def find_app(name, wait=10.0):
    deadline = time.monotonic() + wait
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        if time.monotonic() > deadline:
            sys.exit("no application named %r on the bus" % name)
        time.sleep(0.2)


def walk(obj, depth=0):
    yield depth, obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def states(obj):
    return obj.getState()


def text_of(value):
    return (value or "").replace("\n", " ").replace("\t", " ")


def line(depth, obj):
    st = states(obj)
    flags = ",".join(n for n, s in (("focusable", pyatspi.STATE_FOCUSABLE), ("showing", pyatspi.STATE_SHOWING),
                                    ("visible", pyatspi.STATE_VISIBLE), ("checkable", pyatspi.STATE_CHECKABLE),
                                    ("checked", pyatspi.STATE_CHECKED))
                     if st.contains(s))
    return FIELDS.join([str(depth), obj.getRoleName(), flags, text_of(obj.name), text_of(obj.description)])


def tree(app_name):
    app = find_app(app_name)
    for depth, obj in walk(app):
        print(line(depth, obj))


def check(app_name, window, wait):
    deadline = time.monotonic() + wait
    app = find_app(app_name, wait)
    while True:
        found = [app.getChildAtIndex(i) for i in range(app.childCount)]
        found = [w for w in found if w is not None and w.name == window]
        if found:
            break
        if time.monotonic() > deadline:
            sys.exit("no window named %r; there are: %s" %
                     (window, [app.getChildAtIndex(i).name for i in range(app.childCount)]))
        time.sleep(0.2)
    faults = []
    focusable = 0
    spins = 0
    units = 0
    for depth, obj in walk(found[0]):
        st = states(obj)
        role = obj.getRole()
        if st.contains(pyatspi.STATE_FOCUSABLE):
            focusable += 1
            if not obj.name.strip():
                faults.append("no name: " + line(depth, obj))
        if role == pyatspi.ROLE_SPIN_BUTTON:
            # A number field says its unit; a time editor says what time it sets.
            spins += 1
            if any(unit in obj.description for unit in ("minute", "second")):
                units += 1
            elif "time" not in obj.description.lower():
                faults.append("neither a unit nor a time in the description: " + line(depth, obj))
    for depth, obj in walk(found[0]):
        print(line(depth, obj))
    print("focusable %d, spin boxes %d, with a unit %d" % (focusable, spins, units))
    if faults:
        sys.exit("\n".join(faults))


def listen(app_name):
    app = find_app(app_name)
    pid = app.get_process_id()

    def seen(event):
        try:
            source = event.source
            if source is None or source.get_process_id() != pid:
                return
            role = source.getRoleName()
            name = text_of(source.name)
            desc = text_of(source.description)
        except Exception:  # an object gone meanwhile
            return
        print(FIELDS.join(["%.3f" % time.monotonic(), event.type, role, name, desc, text_of(str(event.any_data))]),
              flush=True)

    for kind in ("object:property-change:accessible-name", "object:property-change:accessible-description",
                 "object:property-change:accessible-value", "object:text-changed", "object:state-changed:showing",
                 "window:activate", "window:create", "object:announcement"):
        pyatspi.Registry.registerEventListener(seen, kind)
    GLib.timeout_add(200, lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "tree" and len(sys.argv) == 3:
        tree(sys.argv[2])
    elif command == "check" and len(sys.argv) in (4, 5):
        check(sys.argv[2], sys.argv[3], float(sys.argv[4]) if len(sys.argv) == 5 else 10.0)
    elif command == "listen" and len(sys.argv) == 3:
        listen(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
