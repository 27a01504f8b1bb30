# SPDX-License-Identifier: MIT
# What the D-Bus stand-ins of the end-to-end scenarios share: their names on the session bus, and a
# loop that reads one command a line from standard input and answers "done LINE" once it is done,
# so that a scenario knows when a signal has been sent. "ready" is written once the names are held.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


def log(text):
    print(text, flush=True)


def serve(names, make_objects, on_command):
    """Holds `names` on the session bus with the objects make_objects(bus) returns, and calls
    on_command(words, bus, objects) for each line read; ends with standard input."""
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    objects = make_objects(bus)
    held = [dbus.service.BusName(name, bus) for name in names]
    loop = GLib.MainLoop()

    def command(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        on_command(line.split(), bus, objects)
        log("done " + line.strip())
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
    log("ready")
    loop.run()
    del held
