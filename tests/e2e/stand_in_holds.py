#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Stand-ins for what the lock and do-not-disturb holds follow, on the session bus, driven by lines
# on standard input: "lock 1|0" announces GNOME's screen saver active or not, "dnd 1|0" sets the
# notification server's Inhibited property and announces its change.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SAVER = "org.gnome.ScreenSaver"
NOTIFICATIONS = "org.freedesktop.Notifications"
PROPERTIES = "org.freedesktop.DBus.Properties"


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/gnome/ScreenSaver")

    @dbus.service.signal(SAVER, signature="b")
    def ActiveChanged(self, active):
        pass


class Notifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.inhibited = False

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == NOTIFICATIONS and name == "Inhibited":
            return dbus.Boolean(self.inhibited)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass


def log(text):
    print(text, flush=True)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    saver = ScreenSaver(bus)
    notifications = Notifications(bus)
    names = [dbus.service.BusName(SAVER, bus), dbus.service.BusName(NOTIFICATIONS, bus)]
    loop = GLib.MainLoop()

    def command(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if words[:1] == ["lock"]:
            saver.ActiveChanged(dbus.Boolean(words[1] == "1"))
        elif words[:1] == ["dnd"]:
            notifications.inhibited = words[1] == "1"
            notifications.PropertiesChanged(NOTIFICATIONS, {"Inhibited": dbus.Boolean(notifications.inhibited)},
                                            dbus.Array([], signature="s"))
        log("done " + line.strip())
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
    log("ready")
    loop.run()
    del names


if __name__ == "__main__":
    main()
